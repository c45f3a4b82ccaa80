// PLACEHOLDER: the screens come here.
#include "screens/main_loop.h"

namespace hmerologio::screens {
void run_calendar(console::Console& console, const TitleCredits&) {
  for (;;) {
    console.wait_for_fresh_key();
  }
}
}  // namespace hmerologio::screens
