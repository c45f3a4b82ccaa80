// The order of the screens: the title once, then history and entry, month
// view and navigation, for as long as the program runs.
#pragma once

#include "console/console.h"
#include "screens/title_screen.h"

namespace hmerologio::screens {

// Runs the calendar on the console. Never returns on its own: the program ends
// through the break key (console::BreakKeyPressed) or an end request
// (console::EndRequest).
[[noreturn]] void run_calendar(console::Console& console, const TitleCredits& credits);

}  // namespace hmerologio::screens
