/*
 * One Selection outlives both loops: the inner one redraws after each accepted step, and the outer
 * one goes back to entry, which writes both values afresh before a month is drawn again.
 */
#include "screens/main_loop.h"

#include "screens/history_screen.h"
#include "screens/month_entry.h"
#include "screens/month_view.h"
#include "screens/navigation.h"
#include "screens/selection.h"

namespace hmerologio::screens {

void run_calendar(console::Console& console, const TitleCredits& credits) {
  console.clear_screen();
  show_title_screen(console, credits);
  Selection selection;
  for (;;) {
    show_history_screen(console);
    enter_month_and_year(console, selection);
    do {
      show_month_view(console, selection);
    } while (show_navigation_prompt(console, selection) == NavigationOutcome::redraw_month);
  }
}

}  // namespace hmerologio::screens
