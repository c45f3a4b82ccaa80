// The month view: the selected month as a weekday grid of the Julian calendar
// and, from October 1582 on, of the Gregorian calendar with the offset between
// the two.
#pragma once

#include "calendar/calendar.h"
#include "console/console.h"
#include "screens/selection.h"

namespace hmerologio::screens {

// Draws the view on a cleared screen. The cursor ends where the navigation
// prompt continues: row 20, column 1 after the Gregorian block, or row 10,
// column 47 right after the line saying that the reform had not yet happened.
void show_month_view(console::Console& console, const Selection& selection);

// Writes the grid's days into the cells of the weekday heading, the first one
// under its weekday (1 = Sunday .. 7 = Saturday), the others in the cells after
// it, one week per row. Starts at column 1 of the grid's first row and ends
// right after the last day's cell.
void print_day_grid(console::Console& console, const calendar::MonthGrid& grid);

}  // namespace hmerologio::screens
