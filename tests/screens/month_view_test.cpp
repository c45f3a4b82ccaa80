#include "screens/month_view.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/navigation.h"
#include "tests/screens/expected_screens.h"
#include "tests/screens/screens_fixture.h"

namespace hmerologio::testing {
namespace {

using screens::Selection;

struct ViewCase {
  std::string_view name;
  Selection selection;
  std::string_view expected_screen;
  console::Position cursor_after_view;
};

// The view together with the navigation prompt that continues it, as the user
// sees the screen while the prompt waits for a key.
TEST(MonthView, DrawsBothBlocksOrThePreReformMessage) {
  const ViewCase cases[] = {
      {"March 1924", {3, 1924}, expected::march_1924_view, {20, 1}},
      {"October 1582", {10, 1582}, expected::october_1582_view, {20, 1}},
      {"September 1582", {9, 1582}, expected::september_1582_view, {10, 47}},
      {"January 0001", {1, 1}, expected::january_0001_view, {10, 47}},
      {"December 2599", {12, 2599}, expected::december_2599_view, {20, 1}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    ScreensFixture fx;
    Selection selection = c.selection;
    fx.console.print_text("left over from an earlier screen");

    screens::show_month_view(fx.console, selection);
    EXPECT_EQ(fx.screen.cursor(), c.cursor_after_view);
    EXPECT_THROW(screens::show_navigation_prompt(fx.console, selection),
                 ScriptedTerminal::ScriptEnded);

    EXPECT_EQ(fx.screen.text(), whole_screen(c.expected_screen));
    EXPECT_EQ(fx.screen.cursor(), (console::Position{23, 23}));
  }
}

TEST(MonthView, DrawingTheSameMonthTwiceGivesTheSameScreen) {
  ScreensFixture fx;
  const Selection march_1924{3, 1924};
  screens::show_month_view(fx.console, {10, 1582});
  screens::show_month_view(fx.console, march_1924);
  const std::string after_another_month = fx.screen.text();

  screens::show_month_view(fx.console, march_1924);

  EXPECT_EQ(fx.screen.text(), after_another_month);
}

}  // namespace
}  // namespace hmerologio::testing
