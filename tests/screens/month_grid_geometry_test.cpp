// Every month of the range drawn into the screen model and read back from the
// cells (tests/support/month_view_check.h), with nothing below the view.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calendar/calendar.h"
#include "screens/month_view.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/month_view_check.h"

namespace hmerologio::testing {
namespace {

// The first fault in the drawn view of a month, with nothing below it and the
// cursor where the navigation prompt continues, or the empty text.
std::string check_month_view(const console::Screen& screen, Month m) {
  std::string fault = month_view_fault(screen, m);
  if (fault.empty()) {
    fault = blank_rows_fault(screen, last_month_view_row(m) + 1, console::screen_rows);
  }
  const console::Position cursor =
      shows_gregorian_block(m) ? console::Position{20, 1} : console::Position{10, 47};
  if (fault.empty() && screen.cursor() != cursor) {
    fault = "the cursor is not where the navigation prompt continues";
  }
  return fault;
}

TEST(MonthGridGeometry, EveryMonthOfTheRangeStandsUnderItsWeekdays) {
  ScreensFixture fx;
  int faults = 0;
  constexpr int faults_shown = 10;
  for (int year = calendar::first_year; year <= calendar::last_year; ++year) {
    for (int month = 1; month <= calendar::months_per_year; ++month) {
      screens::show_month_view(fx.console, {static_cast<float>(month), static_cast<float>(year)});
      const std::string fault = check_month_view(fx.screen, {year, month});
      if (!fault.empty() && ++faults <= faults_shown) {
        ADD_FAILURE() << month << "/" << year << ": " << fault;
      }
    }
  }
  EXPECT_EQ(faults, 0);
}

// The fault finder itself finds faults: a grid shifted by one cell, a gap, and
// a separator line one row too low.
TEST(MonthGridGeometry, TheCheckRejectsAMisplacedGrid) {
  ScreensFixture fx;
  const Month march_1924{1924, 3};
  screens::show_month_view(fx.console, {3, 1924});
  ASSERT_EQ(check_month_view(fx.screen, march_1924), "");

  fx.console.locate(3, 44);
  fx.console.print_text(" 1  2");  // day 1 moved from Friday to Thursday
  EXPECT_NE(check_month_view(fx.screen, march_1924), "");

  screens::show_month_view(fx.console, {3, 1924});
  fx.console.locate(4, 32);
  fx.console.print_text("  ");  // day 4 missing
  EXPECT_NE(check_month_view(fx.screen, march_1924), "");

  screens::show_month_view(fx.console, {10, 1582});
  fx.console.locate(8, 1);
  fx.console.print_text(std::string(78, ' '));
  fx.console.locate(9, 1);
  fx.console.print_text(hyphens_78);
  EXPECT_NE(check_month_view(fx.screen, {1582, 10}), "");
}

}  // namespace
}  // namespace hmerologio::testing
