#include "screens/month_view.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/month_names.h"
#include "screens/navigation.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

using screens::Selection;

static_assert(screens::month_names[10] == "OKTVBRIOS   ");

// Each heading's year starts at column 13, after the name and its blanks.
TEST(MonthNames, EachFillsTheTwelveColumnsBeforeTheYear) {
  for (int month = 1; month <= calendar::months_per_year; ++month) {
    const std::string_view name = screens::month_names[static_cast<std::size_t>(month)];
    EXPECT_EQ(name.size(), screens::month_name_width) << "month " << month;
    EXPECT_EQ(name.find(' '), name.find_last_not_of(' ') + 1) << "month " << month;
  }
}

// Each month's heading names that month: the names stand in the order of the
// months, none in another's place.
TEST(MonthView, EachHeadingNamesItsMonth) {
  constexpr std::string_view names[] = {"IANOYARIOS",  "FEBROYARIOS", "MARTIOS",   "APRILIOS",
                                        "MAIOS",       "IOYNIOS",     "IOYLIOS",   "AYGOYSTOS",
                                        "SEPTEMBRIOS", "OKTVBRIOS",   "NOEMBRIOS", "DEKEMBRIOS"};
  for (int month = 1; month <= calendar::months_per_year; ++month) {
    ScreensFixture fx;
    Selection selection{static_cast<float>(month), 1924};
    screens::show_month_view(fx.console, selection);
    const std::string heading = fx.row(1);
    const std::string_view name = names[month - 1];
    EXPECT_EQ(heading.substr(0, heading.find(' ')), name) << "month " << month;
  }
}

struct ViewCase {
  std::string_view name;
  Selection selection;
  std::string_view expected_screen;
  console::Position cursor_after_view;
  // Drawn with its prompt first, so that nothing of an earlier month may stay.
  Selection drawn_before;
};

// The view together with the navigation prompt that continues it, as the user
// sees the screen while the prompt waits for a key.
TEST(MonthView, DrawsBothBlocksOrThePreReformMessage) {
  const ViewCase cases[] = {
      {"March 1924", {3, 1924}, expected::march_1924_view, {20, 1}, {10, 1582}},
      {"October 1582", {10, 1582}, expected::october_1582_view, {20, 1}, {3, 1924}},
      {"September 1582", {9, 1582}, expected::september_1582_view, {10, 47}, {10, 1582}},
      {"January 0001", {1, 1}, expected::january_0001_view, {10, 47}, {12, 2599}},
      {"December 2599", {12, 2599}, expected::december_2599_view, {20, 1}, {9, 1582}},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    ScreensFixture fx;
    Selection selection = c.drawn_before;
    fx.then_type("\r");
    screens::show_month_view(fx.console, selection);
    screens::show_navigation_prompt(fx.console, selection);
    selection = c.selection;

    screens::show_month_view(fx.console, selection);
    EXPECT_EQ(fx.screen.cursor(), c.cursor_after_view);
    EXPECT_THROW(screens::show_navigation_prompt(fx.console, selection),
                 ScriptedTerminal::ScriptEnded);

    EXPECT_EQ(fx.screen.text(), whole_screen(c.expected_screen));
    EXPECT_EQ(fx.screen.cursor(), (console::Position{23, 23}));
  }
}

}  // namespace
}  // namespace hmerologio::testing
