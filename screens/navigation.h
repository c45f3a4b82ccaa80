// The navigation prompt under the month view: "+" for the next month, "-" for
// the previous one, ENTER for another month.
#pragma once

#include "console/console.h"
#include "screens/selection.h"

namespace hmerologio::screens {

enum class NavigationOutcome {
  redraw_month,   // the selection moved by one month inside the range
  restart_entry,  // back to the history screen and the entry prompts
};

// Draws the prompt from where the month view left the cursor and waits for
// keys until one of them decides the outcome; every other key only beeps. A
// step past December 2599 or before January 0001 shows the range-end message
// and waits for a line before it gives restart_entry.
NavigationOutcome show_navigation_prompt(console::Console& console, Selection& selection);

}  // namespace hmerologio::screens
