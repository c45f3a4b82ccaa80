// The order of the screens: the title once, then history and entry, month
// view and navigation, for as long as the program runs.
#pragma once

#include <string_view>

#include "console/console.h"

namespace hmerologio::screens {

// The title screen's build-time texts.
struct TitleCredits {
  std::string_view credit;
  std::string_view contact;
};

// Runs the calendar on the console. Never returns on its own: the program ends
// through the break key (console::BreakKeyPressed) or a lost terminal.
[[noreturn]] void run_calendar(console::Console& console, const TitleCredits& credits);

}  // namespace hmerologio::screens
