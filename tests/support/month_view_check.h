// Reads a month view back from the cells of the screen model and checks it
// against calendars computed another way than the program does: std::chrono
// for the Gregorian calendar, a Julian day number for the Julian. Each day must
// stand under the heading of its weekday, the days in order, the separator
// lines right under the grids and the fixed rows in their places.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace hmerologio::testing {

// The separator line under each grid and above the navigation prompt.
inline constexpr std::string_view hyphens_78 =
    "------------------------------------------------------------------------------";

struct Month {
  int year;
  int month;
};

// From October 1582 on a view has its Gregorian block.
constexpr bool shows_gregorian_block(Month m) {
  return m.year > 1582 || (m.year == 1582 && m.month >= 10);
}

// The last row the view of the month draws itself: the offset line on row 19,
// or before October 1582 the pre-reform message on row 10. The navigation
// prompt continues below it.
constexpr int last_month_view_row(Month m) { return shows_gregorian_block(m) ? 19 : 10; }

// The first fault in rows 1 to last_month_view_row of the screen as the view
// of the month, or the empty text.
std::string month_view_fault(const console::Screen& screen, Month m);

// The first of the rows from..to that is not blank, or the empty text.
std::string blank_rows_fault(const console::Screen& screen, int from, int to);

}  // namespace hmerologio::testing
