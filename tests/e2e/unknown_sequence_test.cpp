// Control sequences that the terminal library cannot name, as a terminal
// sends them, each in one write: function keys and modifiers terminfo lacks,
// mouse reports and focus events. Each is dropped whole, with no bell; it
// must not reach line entry as an Esc (which erases the line) and text. An
// Esc typed alone, and Alt+x (Esc and x), stay the keys they were.
#include <string>
#include <string_view>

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
    for (int i = 0; i < 3; ++i) {
      terminal_.press(VTERM_KEY_BACKSPACE);
    }
    ASSERT_TRUE(calendar_.at_month_prompt()) << sequence.name;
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

// Alt with a key sends Esc and the key's character, also Alt+[ and Alt+O,
// which begin a control sequence but end there.
TEST_F(AtTheMonthPrompt, AltWithAKeyIsStillEscThenTheKey) {
  const UnknownSequence alt_keys[] = {{"x", "\x1bx"}, {"[", "\x1b["}, {"O", "\x1bO"}};
  for (const UnknownSequence& alt : alt_keys) {
    terminal_.type(U"12");
    ASSERT_TRUE(shows("12")) << "Alt+" << alt.name;
    terminal_.send_bytes(alt.bytes);
    ASSERT_TRUE(shows(alt.name)) << "Alt+" << alt.name;
    EXPECT_EQ(terminal_.bells(), 0) << "Alt+" << alt.name;
    terminal_.press(VTERM_KEY_BACKSPACE);
    ASSERT_TRUE(calendar_.at_month_prompt()) << "Alt+" << alt.name;
  }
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
