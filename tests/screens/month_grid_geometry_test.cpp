// Every month of the range drawn into the screen model and read back from the
// cells (tests/support/month_view_check.h), with nothing below the view, and
// read by the regions the view names, as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "screens/month_view.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/month_view_check.h"
#include "tests/support/region_reading.h"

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

// The cells of a grid's table as the calendar model lays them out: blanks
// before the weekday of the first, the days, blanks to the end of the week.
std::vector<std::string> table_cells_of(const calendar::MonthGrid& grid) {
  std::vector<std::string> cells(static_cast<std::size_t>(grid.first_weekday - calendar::sunday));
  for (int day : grid.days()) {
    cells.push_back(std::to_string(day));
  }
  cells.resize((cells.size() + calendar::days_per_week - 1) / calendar::days_per_week *
               calendar::days_per_week);
  return cells;
}

std::vector<std::string> table_cells_read(const ReadTable& table) {
  std::vector<std::string> cells;
  for (const std::vector<std::string>& row : table.rows) {
    cells.insert(cells.end(), row.begin(), row.end());
  }
  return cells;
}

// Read by the regions the view names, each grid is a table of the calendar's
// days under its weekdays, week by week, and nothing drawn lies outside them.
TEST(MonthGridGeometry, EveryMonthOfTheRangeReadsAsTablesOfItsDays) {
  ScreensFixture fx;
  int faults = 0;
  constexpr int faults_shown = 10;
  const auto fault = [&faults](int month, int year, const std::string& what) {
    if (++faults <= faults_shown) {
      ADD_FAILURE() << month << "/" << year << ": " << what;
    }
  };
  for (int year = calendar::first_year; year <= calendar::last_year; ++year) {
    for (int month = 1; month <= calendar::months_per_year; ++month) {
      screens::show_month_view(fx.console, {static_cast<float>(month), static_cast<float>(year)});
      const calendar::MonthGrids grids = calendar::month_grids(year, month);
      std::vector<calendar::MonthGrid> expected = {grids.julian};
      if (grids.gregorian) {
        expected.push_back(grids.gregorian->grid);
      }
      std::vector<ReadTable> tables;
      for (const console::Region& region : fx.console.regions().regions()) {
        if (region.kind == console::RegionKind::grid) {
          tables.push_back(read_table(fx.screen, region));
        }
      }
      if (const std::string regions = regions_fault(fx.screen, fx.console.regions());
          !regions.empty()) {
        fault(month, year, regions);
      } else if (tables.size() != expected.size()) {
        fault(month, year, std::to_string(tables.size()) + " tables");
      }
      for (std::size_t i = 0; i < std::min(tables.size(), expected.size()); ++i) {
        if (table_cells_read(tables[i]) != table_cells_of(expected[i])) {
          fault(month, year, "table " + std::to_string(i + 1) + " holds other days");
        }
      }
    }
  }
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace hmerologio::testing
