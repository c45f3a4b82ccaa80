#include "screens/history_screen.h"

#include <gtest/gtest.h>

#include "tests/screens/expected_screens.h"
#include "tests/screens/screens_fixture.h"

namespace hmerologio::testing {
namespace {

TEST(HistoryScreen, ClearsTheScreenAndDrawsTheTwentyFixedRows) {
  ScreensFixture fx;
  fx.console.locate(23, 5);
  fx.console.print_text("left over from an earlier screen");

  screens::show_history_screen(fx.console);

  EXPECT_EQ(fx.screen.text(), whole_screen(expected::history_screen));
  EXPECT_EQ(fx.screen.cursor(), (console::Position{21, 1}));
}

TEST(HistoryScreen, NoRowReachesColumn79) {
  ScreensFixture fx;
  screens::show_history_screen(fx.console);
  for (int row = 1; row <= console::screen_rows; ++row) {
    EXPECT_EQ(fx.screen.row_text(row).substr(78), "  ") << "row " << row;
  }
}

}  // namespace
}  // namespace hmerologio::testing
