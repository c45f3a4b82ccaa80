#include "screens/history_screen.h"

#include <gtest/gtest.h>

#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

// Every cell of the screen before it holds a letter, so a cell that is not
// cleared, past the end of a row's text up to column 80 included, shows.
TEST(HistoryScreen, ClearsTheScreenAndDrawsTheTwentyFixedRows) {
  ScreensFixture fx;
  for (int row = 1; row <= console::screen_rows; ++row) {
    fx.console.locate(row, 1);
    fx.console.print_text(std::string(console::screen_columns, 'x'));
  }

  screens::show_history_screen(fx.console);

  EXPECT_EQ(fx.screen.text(), whole_screen(expected::history_screen));
  EXPECT_EQ(fx.screen.cursor(), (console::Position{21, 1}));
}

}  // namespace
}  // namespace hmerologio::testing
