// The entry prompts on rows 21 and 22: which month of which year to show.
#pragma once

#include "console/console.h"
#include "screens/selection.h"

namespace hmerologio::screens {

// Asks for the month, then the year, until both are whole and in range; a
// rejected value is answered with a beep and its message on a cleared screen,
// and the questions start again from the month. Returns with the month in
// 1..12 and the year in 1..2599.
void enter_month_and_year(console::Console& console, Selection& selection);

}  // namespace hmerologio::screens
