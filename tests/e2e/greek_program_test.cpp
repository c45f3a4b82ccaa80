// The calendar in Greek script on a terminal: on a UTF-8 terminal every Greek
// word of its own in Greek letters, with the same rows, columns, cursor, bells
// and end as the plain program; in a locale that is not UTF-8, Latin letters.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/e2e/terminal_emulator.h"
#include "tests/support/expected_greek_screens.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

// At a single-key wait the break key is acted on at the next key, which is dropped.
constexpr char32_t break_then_key[] = {0x1C, U'+'};  // Ctrl+\, then "+"

// The month view of October 1582 through the title and the entry prompts, as
// in the plain program.
void open_october_1582(TerminalEmulator& terminal, std::string_view month_prompt) {
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{19, 54, true};
      },
      "the title's ENTER prompt"));
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{21, 27, true} && terminal.row(21) == month_prompt;
      },
      "the month prompt"));
  terminal.type_line(U"10");
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{22, 27, true};
      },
      "the year prompt"));
  terminal.type_line(U"1582");
}

TEST(GreekProgram, ShowsTheMonthViewInGreekScriptWithTheSameCursorBellsAndEnd) {
  TerminalEmulator terminal({HMEROLOGIO_GREEK_PROGRAM});
  open_october_1582(terminal, testing::expected::greek::month_prompt);
  const std::string october_1582 =
      testing::whole_screen(testing::expected::greek::october_1582_view);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == october_1582; },
                                  "October 1582 in Greek script"));
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{23, 23, false};
      },
      "the navigation prompt"));

  terminal.type(U"x");  // not a navigation key: a bell and nothing else
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.bells() == 1; }, "one bell"));
  EXPECT_EQ(terminal.text(), october_1582);

  terminal.type({break_then_key, 2});
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.text(), october_1582) << "the last screen, printed again on the normal screen";
  EXPECT_EQ(terminal.cursor(), (CursorState{24, 1, true}));
}

// Capitals as Greek writes them, without accents and with the diaeresis of
// ΜΑΪΟΣ: the title, the history screen and the month view of May.
TEST(GreekProgram, WritesItsCapitalsAsGreekDoes) {
  TerminalEmulator terminal({HMEROLOGIO_GREEK_PROGRAM});
  const std::string title = testing::whole_screen(testing::expected::greek::title_screen);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == title; }, "the title"));
  terminal.press(VTERM_KEY_ENTER);
  const std::string history =
      testing::whole_screen(std::string(testing::expected::greek::history_screen) +
                            std::string(testing::expected::greek::month_prompt) + "\n");
  ASSERT_TRUE(
      terminal.wait_until([&] { return terminal.text() == history; }, "the history screen"));
  terminal.type_line(U"5");
  const CursorState year_prompt{22, 27, true};
  ASSERT_TRUE(
      terminal.wait_until([&] { return terminal.cursor() == year_prompt; }, "the year prompt"));
  terminal.type_line(U"1924");
  const std::string may_1924 = testing::whole_screen(testing::expected::greek::may_1924_view);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == may_1924; }, "May 1924"));
  terminal.type({break_then_key, 2});
  EXPECT_EQ(terminal.wait_for_end(), exit_status(0));
}

TEST(GreekProgram, NamesTheSizeNeededInGreekScript) {
  TerminalEmulator terminal({HMEROLOGIO_GREEK_PROGRAM}, TerminalSize{20, 60});
  EXPECT_TRUE(terminal.wait_for_row(1, "Χρειάζεται τερματικό 80x25, αυτό είναι 60x20"));
}

// Its error lines too, the terminal type named in them as it is spelt.
TEST(GreekProgram, NamesAnUnusableTerminalInGreekScript) {
  struct Case {
    const char* type;
    const char* message;
  };
  for (const Case& c : {
           Case{"dumb", "hmerologio-greek: Ο τερματικός \"dumb\" δεν υποστηρίζει πλήρη οθόνη\n"},
           Case{"hmerologio-no-such-terminal",
                "hmerologio-greek: Άγνωστος τύπος τερματικού \"hmerologio-no-such-terminal\"\n"},
       }) {
    ProgramSetup setup;
    setup.environment = {{"TERM", c.type}};
    setup.standard_error_apart = true;
    TerminalEmulator terminal({HMEROLOGIO_GREEK_PROGRAM}, std::move(setup));
    ASSERT_EQ(terminal.wait_for_end(), exit_status(1)) << c.type;
    EXPECT_EQ(terminal.standard_error(), c.message);
  }
}

TEST(GreekProgram, ShowsLatinLettersWhereTheLocaleIsNotUtf8) {
  TerminalEmulator terminal({"/usr/bin/env", "LC_ALL=C", HMEROLOGIO_GREEK_PROGRAM});
  open_october_1582(terminal, "DVse to mHna [ 1 , 12 ]");
  const std::string october_1582 = testing::whole_screen(testing::expected::october_1582_view);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == october_1582; },
                                  "October 1582 in Latin letters"));
  terminal.type({break_then_key, 2});
  EXPECT_EQ(terminal.wait_for_end(), exit_status(0));
}

}  // namespace
}  // namespace hmerologio::e2e
