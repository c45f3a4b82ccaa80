// A terminal that reports no window size (0x0), as some serial lines and
// emulators do: only then the program takes LINES and COLUMNS from the
// environment, and without them the size terminfo gives the terminal type.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

constexpr TerminalSize no_size{0, 0};

ProgramSetup reporting_no_size(std::vector<std::pair<std::string, std::string>> environment) {
  ProgramSetup setup;
  setup.reported_size = no_size;
  setup.environment = std::move(environment);
  return setup;
}

TEST(NoWindowSize, LinesAndColumnsFromTheEnvironmentGiveTheSize) {
  CalendarRun calendar(reporting_no_size({{"LINES", "25"}, {"COLUMNS", "80"}}));
  ASSERT_TRUE(calendar.at_title_prompt());
  calendar.terminal().press(VTERM_KEY_ENTER);
  EXPECT_TRUE(calendar.at_month_prompt());
}

// xterm-256color has 80 columns and 24 lines in terminfo.
TEST(NoWindowSize, WithoutLinesAndColumnsTerminfoGivesTheSize) {
  CalendarRun calendar(reporting_no_size({}));
  EXPECT_TRUE(calendar.terminal().wait_for_row(1, "XreiAzetai termatikO 80x25, aytO eInai 80x24"));
}

}  // namespace
}  // namespace hmerologio::e2e
