// The programs' entry: hmerologio, and hmerologio-greek with its own texts in
// Greek script, each the calendar on the terminal it was started from, until
// the break key (Ctrl+\) ends it.
#include "console/console.h"
#include "screens/main_loop.h"
#include "terminal/ncurses_terminal.h"

namespace {

// The Greek build shows the program's own texts in Greek script; the plain one
// writes them letter for letter as they are spelt.
#ifdef HMEROLOGIO_GREEK_SCRIPT
constexpr auto own_lettering = hmerologio::console::Lettering::greek;
#else
constexpr auto own_lettering = hmerologio::console::Lettering::latin;
#endif

}  // namespace

int main() {
  using namespace hmerologio;
  return terminal::run_program(
      HMEROLOGIO_PROGRAM_NAME, own_lettering, [](console::Console& console) {
        screens::run_calendar(console, {HMEROLOGIO_CREDIT, HMEROLOGIO_CONTACT});
      });
}
