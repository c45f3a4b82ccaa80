// Line entry, single keys and the break key, seen on the screen model.
#include <string>

#include <gtest/gtest.h>

#include "console/line_items.h"
#include "tests/support/console_fakes.h"

namespace hmerologio::console {
namespace {

using testing::ConsoleFixture;
using testing::ScriptEvent;
using Pos = Position;

constexpr CharCode left_arrow = scan_code::left;
constexpr CharCode right_arrow = scan_code::right;
constexpr CharCode up_arrow = scan_code::up;
// 54 characters long; with the question mark and a blank the prompt takes 56 columns, so an echo
// after it starts at column 57.
constexpr std::string_view range_end_prompt =
    "PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH";

// Joins pieces of a key script. The left side is taken by value and extended, so chains such as
// keys, an extended key, then keys again leave their operands unchanged.
std::vector<ScriptEvent> operator+(std::vector<ScriptEvent> a, const std::vector<ScriptEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class LineEntry : public ::testing::Test, protected ConsoleFixture {
 protected:
  // Scripts the typing before asking for the line, because input_line does not return until it has
  // met ENTER. The script must therefore hold a carriage return, or a break that throws.
  std::string enter(std::vector<ScriptEvent> typing, std::string_view prompt = "",
                    QuestionMark question_mark = QuestionMark::no) {
    terminal.add_batch(std::move(typing));
    return console.input_line(prompt, question_mark);
  }
  std::string row(int r) const { return screen.row_text(r); }

  // Echoed from row 1, column 1, it fills rows 1 to 3 and 15 columns of row 4.
  const std::string full_line = std::string(max_line_length, 'x');
};

// A row_start that ends in blanks also proves that erased cells were cleared: after 1, 5, 8,
// Backspace, 2 the row must read ">152" and then two blanks.
struct EditCase {
  const char* name;
  std::vector<ScriptEvent> typing;
  std::string line;
  std::string row_start;  // the first columns of the row: the prompt ">", then the echo
};

TEST_F(LineEntry, EditingKeys) {
  const auto keys = testing::keys;
  const auto extended = testing::extended_key;
  // The Escape case splits its literal after \x1b, since a hex escape would also swallow the d
  // that follows. The case with code 0 passes a length of 3, since a plain C string would end at
  // the zero. The tab case keeps one code in the line while the screen gets six blanks, from
  // column 3 up to the stop at column 9.
  const EditCase cases[] = {
      {"plain typing", keys("1582\r"), "1582", ">1582 "},
      {"backspace erases one cell", keys("158\b2\r"), "152", ">152  "},
      {"left arrow erases like backspace",
       keys("15") + std::vector{extended(left_arrow)} + keys("\r"), "1", ">1   "},
      {"K, code 75 without the extended mark, is a letter", keys("1K\r"), "1K", ">1K "},
      {"escape erases the whole line",
       keys("abc\x1b"
            "d\r"),
       "d", ">d   "},
      {"backspace and escape on an empty line leave the prompt", keys("\b\x1b\bz\r"), "z", ">z  "},
      {"right arrow adds code 0, shown as a blank",
       keys("a") + std::vector{extended(right_arrow)} + keys("b\r"), std::string("a\0b", 3),
       ">a b "},
      {"backspace erases the blank of an extended key",
       keys("a") + std::vector{extended(up_arrow)} + keys("\b\r"), "a", ">a  "},
      {"tab writes blanks to the next tab stop", keys("a\tb\r"), "a\tb", ">a      b "},
      {"Ctrl+C is an ordinary character", keys("\x03\r"), "\x03", ">\x03 "},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a blank screen, or cells left by the case before could pass for its echo.
    console.clear_screen();
    console.locate(3, 1);
    EXPECT_EQ(enter(c.typing, ">"), c.line);
    EXPECT_EQ(row(3).substr(0, c.row_start.size()), c.row_start);
    EXPECT_EQ(screen.cursor(), (Pos{4, 1}));
  }
}

TEST_F(LineEntry, PromptIsWrittenWithoutTheWrapBeforeRule) {
  // From column 70 eleven characters fit, so B alone runs on to row 2. print_text would have moved
  // all twelve to row 2.
  console.locate(1, 70);
  EXPECT_EQ(enter(testing::keys("7\r"), "0123456789AB"), "7");
  EXPECT_EQ(row(1).substr(69), "0123456789A");
  EXPECT_EQ(row(2).substr(0, 3), "B7 ");
  EXPECT_EQ(screen.cursor(), (Pos{3, 1}));
}

TEST_F(LineEntry, QuestionMarkFormEchoesFromColumn57OnRow23) {
  console.locate(23, 1);
  EXPECT_EQ(enter(testing::keys("ok\r"), range_end_prompt, QuestionMark::yes), "ok");
  EXPECT_EQ(row(23).substr(0, 58), std::string(range_end_prompt) + "? ok");
  EXPECT_EQ(screen.cursor(), (Pos{24, 1}));
}

TEST_F(LineEntry, AFullLineDropsFurtherKeysWithoutEchoOrSound) {
  // The line holds 255 codes: three rows of 80 and 15 more. The bells come after the last free
  // place, so they must neither join the line nor sound.
  EXPECT_EQ(enter(testing::keys(full_line + "\a\ayz\r")), full_line);
  EXPECT_EQ(row(4), std::string(15, 'x') + std::string(65, ' '));
  EXPECT_EQ(tones_sounded(), 0) << "the bells were dropped, not echoed";
}

TEST_F(LineEntry, EditingKeysStillActOnAFullLine) {
  EXPECT_EQ(enter(testing::keys(full_line + "z\r")), full_line) << "ENTER";
  EXPECT_EQ(screen.cursor(), (Pos{5, 1}));

  console.clear_screen();
  // Backspace frees one place, which y takes, and z is dropped again. The result is 254 times x
  // and then y, so y stands in column 15 of row 4.
  EXPECT_EQ(enter(testing::keys(full_line + "\byz\r")), full_line.substr(1) + "y") << "Backspace";
  EXPECT_EQ(row(4).substr(0, 16), std::string(14, 'x') + "y ");

  console.clear_screen();
  // Escape has to clear the echo on all four rows, not only on the row of the cursor.
  EXPECT_EQ(enter(testing::keys(full_line + "\x1b"
                                            "ok\r")),
            "ok")
      << "Esc";
  EXPECT_EQ(screen.text(), "ok\n" + std::string(24, '\n'));
}

TEST_F(LineEntry, EchoOfControlCodesFollowsTheCharacterRules) {
  console.print_text("old text");
  console.locate(5, 1);
  // The bell takes no cell, and the form feed clears the screen and sends the cursor home, so q
  // lands at row 1, column 1. The returned line still holds all three codes.
  EXPECT_EQ(enter(testing::keys("\a\fq\r")), "\a\fq");
  EXPECT_EQ(tones_sounded(), 1) << "Ctrl+G sounds a tone";
  EXPECT_EQ(screen.text(), "q\n\n" + std::string(23, '\n')) << "Ctrl+L cleared the screen";
}

TEST_F(LineEntry, BackspaceErasesExactlyOneCellForAMovedCursor) {
  console.locate(4, 10);
  console.print_text("xyz");
  console.locate(5, 10);
  // The echo of code 30 moves the cursor from row 5 to row 4, column 12. Backspace then takes code
  // 30 off the line but blanks column 11 of row 4, the y. Line and screen part here: a and b stay
  // in both.
  EXPECT_EQ(enter(testing::keys("ab\x1e\b\r")), "ab");  // code 30: cursor up
  EXPECT_EQ(row(5).substr(9, 3), "ab ");
  EXPECT_EQ(row(4).substr(9, 3), "x z") << "the cell left of the cursor, now on row 4";
}

TEST_F(LineEntry, EnterStartsANewRowBelowAWrappedEcho) {
  console.locate(5, 1);
  // Eighty letters fill row 5 and five go to row 6, so ENTER must go on to row 7 and not merely to
  // the row after the start.
  enter(testing::keys(std::string(85, 'w') + "\r"));
  EXPECT_EQ(row(6).substr(0, 6), "wwwww ");
  EXPECT_EQ(screen.cursor(), (Pos{7, 1}));
}

TEST_F(LineEntry, EchoIntoColumn80OfRow24WaitsToScrollUntilTheNextCharacter) {
  console.print_text("top");
  console.locate(24, 76);
  // ENTER gets a batch of its own so that the terminal waits once more after the fifth letter; the
  // screen presented at that wait shows whether anything has scrolled.
  terminal.add_batch(testing::keys("abcde"));
  enter(testing::keys("\r"));
  EXPECT_EQ(terminal.presented_text().substr(0, 4), "top\n") << "no scroll while typing";
  EXPECT_EQ(row(22).substr(75), "abcde") << "the pending wrap, then ENTER's own new line";
  EXPECT_EQ(screen.cursor(), (Pos{24, 1}));
}

TEST_F(LineEntry, CursorMarkIsShownOnlyWhileTheLineIsTyped) {
  enter(testing::keys("1\r"));
  // The presented screen dates from the wait for the key, while the live screen is read after
  // input_line has returned.
  EXPECT_TRUE(terminal.presented_cursor_visible());
  EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(LineEntry, TypedAheadKeysCountForALine) {
  terminal.type_ahead(testing::keys("12\r"));
  EXPECT_EQ(console.input_line("", QuestionMark::no), "12");
  EXPECT_EQ(terminal.waits(), 0);
}

TEST_F(LineEntry, PollKeyNeverWaits) {
  EXPECT_EQ(console.poll_key(), "");
  terminal.type_ahead(testing::keys("a") + std::vector{testing::extended_key(up_arrow)});
  EXPECT_EQ(console.poll_key(), "a");
  // An extended key comes as two characters, a zero and its scan code. The expected string is
  // built from a list because a literal would end at the zero.
  EXPECT_EQ(console.poll_key(), std::string({'\0', static_cast<char>(up_arrow)}));
  EXPECT_EQ(console.poll_key(), "");
  EXPECT_EQ(terminal.waits(), 0);
}

TEST_F(LineEntry, AFreshKeyWaitDropsWhatWasTypedAhead) {
  // These keys are already waiting when the call starts, whereas the x added next arrives only
  // once the terminal waits.
  terminal.type_ahead(testing::keys("++-"));
  terminal.add_keys("x");
  EXPECT_EQ(console.wait_for_fresh_key(), (Key{'x', 0, false}));
  EXPECT_EQ(terminal.waits(), 1);
}

TEST_F(LineEntry, BreakDuringLineEntryEndsAtOnceLeavingTheTyping) {
  console.locate(2, 1);
  terminal.add_batch(testing::keys("ab"));
  // The break stands in front of further keys, so the test can tell that c and ENTER are discarded
  // and not left for the next reader.
  terminal.add_batch(std::vector{testing::break_key()} + testing::keys("c\r"));
  EXPECT_THROW(console.input_line("", QuestionMark::no), BreakKeyPressed);
  EXPECT_EQ(row(2).substr(0, 3), "ab ");
  EXPECT_FALSE(terminal.break_requested());
  EXPECT_FALSE(terminal.keys_waiting()) << "waiting keys are dropped";
}

TEST_F(LineEntry, AKeyTypedAfterTheBreakIsNeverEchoed) {
  // All keys lie in one queue, so the break must act at its place in the order: a, typed before
  // it, is still echoed, and b is not.
  terminal.type_ahead(testing::keys("a") + std::vector{testing::break_key()} +
                      testing::keys("b\r"));
  EXPECT_THROW(console.input_line("", QuestionMark::no), BreakKeyPressed);
  EXPECT_EQ(screen.text(), "a\n" + std::string(24, '\n'));
  EXPECT_FALSE(terminal.keys_waiting());
}

TEST_F(LineEntry, WritingThePromptDoesNotLookAtTheBreak) {
  terminal.press_break();
  EXPECT_THROW(console.input_line(range_end_prompt, QuestionMark::yes), BreakKeyPressed);
  // The whole prompt, 56 columns with the question mark and blank, is on the screen although the
  // break was pending before the call.
  EXPECT_EQ(row(1).substr(0, 56), std::string(range_end_prompt) + "? ");
  EXPECT_EQ(terminal.waits(), 0) << "found before the first wait";
}

TEST_F(LineEntry, BreakAtPollKeyTakesEffectOnlyWhenAKeyWaits) {
  terminal.press_break();
  EXPECT_EQ(console.poll_key(), "") << "no key waits: nothing happens yet";
  // A poll that finds no key must leave the request standing, or the break would be lost before
  // the next poll.
  EXPECT_TRUE(terminal.break_requested());
  terminal.type_ahead(testing::keys("+-"));
  EXPECT_THROW(console.poll_key(), BreakKeyPressed);
  EXPECT_FALSE(terminal.break_requested());
  EXPECT_FALSE(terminal.keys_waiting()) << "the key taken and those behind it are dropped";
}

TEST_F(LineEntry, BreakAtASingleKeyWaitTakesEffectAtTheNextKey) {
  terminal.press_break();
  // The scripted + ends the wait, but the call throws instead of returning it.
  terminal.add_keys("+");
  EXPECT_THROW(console.wait_for_fresh_key(), BreakKeyPressed);
  EXPECT_EQ(terminal.waits(), 1) << "the break alone does not end the wait";
  EXPECT_FALSE(terminal.keys_waiting());
}

TEST_F(LineEntry, OnlyPrintTextLooksAtTheBreakWhileDrawing) {
  console.print_text("before");
  terminal.press_break();
  // None of the next five operations may throw or use up the request. The clear at the end also
  // removes "before", so the blank screen checked below proves that print_text looks at the break
  // before it writes.
  console.print_newline();
  console.print_tab(10);
  console.locate(3, 3);
  console.beep();
  console.clear_screen();
  EXPECT_TRUE(terminal.break_requested());
  EXPECT_THROW(console.print_text("never"), BreakKeyPressed);
  EXPECT_EQ(screen.text(), std::string(25, '\n')) << "nothing of the text was written";
  // The first throw used up the request, so the second check needs a new press.
  terminal.press_break();
  EXPECT_THROW(console.print_number_2(7), BreakKeyPressed);
  EXPECT_EQ(screen.text(), std::string(25, '\n'));
}

}  // namespace
}  // namespace hmerologio::console
