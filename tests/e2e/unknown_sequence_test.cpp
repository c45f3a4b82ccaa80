// Control sequences and strings that the terminal library cannot name, as a
// terminal sends them (in one write, or a string cut across two): each is
// dropped whole, with no bell, and never reaches line entry as an Esc and
// text. An Esc alone stays Esc; Alt with a letter or digit is its Alt key.
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

struct UnknownSequence {
  const char* name;
  std::string_view bytes;
};

constexpr UnknownSequence unknown_sequences[] = {
    {"a function key terminfo lacks", "\x1b[99~"},
    {"a key with a modifier terminfo lacks", "\x1b[1;9X"},
    {"SS3 with a modifier", "\x1bO5Z"},
    {"an X10 mouse report", "\x1b[M !!"},
    {"an X10 mouse report far out", "\x1b[M#\xff\xff"},
    {"an SGR mouse press", "\x1b[<0;10;5M"},
    {"an SGR mouse release", "\x1b[<0;10;5m"},
    {"focus in", "\x1b[I"},
    {"focus out", "\x1b[O"},
    {"a device attributes reply", "\x1b[?62;22c"},
    {"an OSC reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\a"},
    {"an OSC reply ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
    {"a DCS reply", "\x1bP1$r0m\x1b\\"},
    {"an APC string", "\x1b_Gi=1;OK\x1b\\"},
    {"a PM string", "\x1b^note\x1b\\"},
    {"an SOS string", "\x1bXstring\x1b\\"},
};

std::string month_prompt_showing(std::string_view typed) {
  return std::string(month_prompt) + "   " + std::string(typed);
}

class AtTheMonthPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(calendar_.at_title_prompt());
    terminal_.press(VTERM_KEY_ENTER);
    ASSERT_TRUE(calendar_.at_month_prompt());
  }

  ::testing::AssertionResult shows(std::string_view typed) {
    return terminal_.wait_for_row(21, month_prompt_showing(typed));
  }

  // Backspace over what was typed, back to the empty prompt.
  ::testing::AssertionResult erased(std::size_t typed) {
    for (std::size_t i = 0; i < typed; ++i) {
      terminal_.press(VTERM_KEY_BACKSPACE);
    }
    return calendar_.at_month_prompt();
  }

  CalendarRun calendar_;
  TerminalEmulator& terminal_ = calendar_.terminal();
};

TEST_F(AtTheMonthPrompt, AnUnknownSequenceIsDroppedWhole) {
  for (const UnknownSequence& sequence : unknown_sequences) {
    terminal_.type(U"12");
    ASSERT_TRUE(shows("12")) << sequence.name;
    terminal_.send_bytes(sequence.bytes);
    terminal_.type(U"3");
    ASSERT_TRUE(shows("123")) << sequence.name;
    EXPECT_EQ(terminal_.bells(), 0) << sequence.name;
    ASSERT_TRUE(erased(3)) << sequence.name;
  }
}

TEST_F(AtTheMonthPrompt, EscAloneStillErasesTheLine) {
  terminal_.type(U"12");
  ASSERT_TRUE(shows("12"));
  terminal_.send_bytes("\x1b");
  ASSERT_TRUE(calendar_.at_month_prompt());
  terminal_.type(U"3");
  ASSERT_TRUE(shows("3"));
}

// A reply to a query that arrives between two typed keys, in the same read.
TEST_F(AtTheMonthPrompt, AReplyBetweenTwoKeysIsDroppedWhole) {
  terminal_.send_bytes("a\x1b]11;rgb:0000/0000/0000\ab");
  ASSERT_TRUE(shows("ab"));
  EXPECT_EQ(terminal_.bells(), 0);
}

// A reply over a slow link: the first part, and the rest in a later read.
struct CutString {
  const char* name;
  std::string_view first_part;
  std::string_view rest;
};

constexpr std::chrono::milliseconds pause_in_the_cut{60};

TEST_F(AtTheMonthPrompt, AControlStringCutAcrossReadsIsDroppedWhole) {
  const CutString cut_strings[] = {
      {"an OSC 11 reply", "\x1b]11;rgb:00", "00/0000/0000\a"},
      {"a DCS reply", "\x1bP1$r", "0m\x1b\\"},
  };
  for (const CutString& cut : cut_strings) {
    terminal_.type(U"1");
    ASSERT_TRUE(shows("1")) << cut.name;
    terminal_.send_bytes(cut.first_part);
    std::this_thread::sleep_for(pause_in_the_cut);
    terminal_.send_bytes(cut.rest);
    terminal_.type(U"2");
    ASSERT_TRUE(shows("12")) << cut.name;
    EXPECT_EQ(terminal_.bells(), 0) << cut.name;
    ASSERT_TRUE(erased(2)) << cut.name;
  }
}

struct KeysInOneRead {
  const char* name;
  std::string_view bytes;
  std::string_view shown;  // after "12", the keys and "3"
};

class KeysAtTheMonthPrompt : public AtTheMonthPrompt {
 protected:
  // Each read after "12", then "3": the line shows what the keys made of it.
  void expect_shown(std::span<const KeysInOneRead> reads) {
    const int typing_column = static_cast<int>(month_prompt_showing("").size()) + 1;
    for (const KeysInOneRead& read : reads) {
      terminal_.type(U"12");
      ASSERT_TRUE(shows("12")) << read.name;
      terminal_.send_bytes(read.bytes);
      // The keys' echo, before the next key, which would join a sequence begun.
      const int column_after_keys = typing_column + static_cast<int>(read.shown.size()) - 1;
      ASSERT_TRUE(terminal_.wait_until(
          [&] { return terminal_.cursor().column == column_after_keys; }, read.name));
      terminal_.type(U"3");
      ASSERT_TRUE(shows(read.shown)) << read.name;
      EXPECT_EQ(terminal_.bells(), 0) << read.name;
      ASSERT_TRUE(erased(read.shown.size())) << read.name;
    }
  }
};

// Alt with a letter or digit is an extended key, echoed as a blank; Alt with
// another key is Esc, which erases the line, and the key. Alt+[ and Alt+]
// begin a control sequence or string, and Alt+O and Alt+P too, but end there.
TEST_F(KeysAtTheMonthPrompt, AltWithALetterOrDigitIsItsAltKey) {
  const KeysInOneRead alt_keys[] = {
      {"Alt+x", "\x1bx", "12 3"},
      {"Alt+Shift+O", "\x1bO", "12 3"},
      {"Alt+Shift+P", "\x1bP", "12 3"},
      {"Alt+1",
       "\x1b"
       "1",
       "12 3"},
      {"Alt+=", "\x1b=", "12 3"},
      {"Alt+[", "\x1b[", "[3"},
      {"Alt+]", "\x1b]", "]3"},
      {"Alt+;", "\x1b;", ";3"},
  };
  expect_shown(alt_keys);
}

// An Esc before a key that the terminal library names stays Esc, and a
// sequence cut short by the next key is dropped as far as it came; the key
// after either comes whole (Delete and Up, extended keys, echo a blank).
TEST_F(KeysAtTheMonthPrompt, AKeyAfterAnEscOrACutSequenceComesWhole) {
  const KeysInOneRead reads[] = {
      {"Esc, then Delete", "\x1b\x1b[3~", " 3"},
      {"CSI 1 cut short by CSI A", "\x1b[1\x1b[A", "12 3"},
  };
  expect_shown(reads);
}

// The navigation prompt sounds the bell for a key it has no use for; a
// sequence dropped is no key at all. The key after it steps the month.
TEST(AtTheNavigationPrompt, AnUnknownSequenceRingsNoBell) {
  for (const UnknownSequence& sequence : unknown_sequences) {
    CalendarRun calendar;
    TerminalEmulator& terminal = calendar.terminal();
    ASSERT_TRUE(calendar.open_month_view(U"10", U"1582")) << sequence.name;
    terminal.send_bytes(sequence.bytes);
    terminal.type(U"-");
    ASSERT_TRUE(terminal.wait_until(
        [&] {
          return terminal.text() == testing::whole_screen(testing::expected::september_1582_view);
        },
        "September 1582"))
        << sequence.name;
    EXPECT_EQ(terminal.bells(), 0) << sequence.name;
  }
}

}  // namespace
}  // namespace hmerologio::e2e
