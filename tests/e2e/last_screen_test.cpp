// The last screen, printed once more on the normal screen at the end so that
// the shell's prompt comes below it: on a terminal narrower than the screen,
// each row is cut where the terminal ends instead of running on over two.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

TEST(LastScreen, OnANarrowTerminalEachRowIsCutToItsWidth) {
  constexpr TerminalSize narrow{25, 60};
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  terminal.resize(narrow);
  ASSERT_TRUE(terminal.wait_for_row(1, "XreiAzetai termatikO 80x25, aytO eInai 60x25"));

  terminal.send_bytes(break_key);
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  std::istringstream expected_rows(testing::expected::history_with_month_prompt());
  std::string expected;
  std::getline(expected_rows, expected);  // the newline that opens the text
  for (int row = 1; std::getline(expected_rows, expected); ++row) {
    expected.resize(std::min<std::size_t>(expected.size(), narrow.columns));
    EXPECT_EQ(terminal.row(row), expected.substr(0, expected.find_last_not_of(' ') + 1))
        << "row " << row;
  }
}

}  // namespace
}  // namespace hmerologio::e2e
