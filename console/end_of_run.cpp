#include "console/end_of_run.h"

#include "console/console.h"
#include "console/tone_queue.h"

namespace hmerologio::console {

int run_console(TerminalPort& terminal, TonePlayer& player, Lettering lettering,
                const std::function<void(Console&)>& body) {
  Screen screen;
  ToneQueue tones(player);
  Console console(screen, tones, terminal);
  console.set_lettering(lettering);
  // An end request while the tones play out after the break key ends the run
  // at once too.
  try {
    try {
      body(console);
    } catch (const BreakKeyPressed&) {
      tones.play_out();
      terminal.present(screen,
                       console.regions());  // the screen as it stands, drawn to the last call
    }
  } catch (const EndRequest& end) {
    tones.drop_waiting();
    return end.exit_status;
  }
  return exit_status::success;
}

}  // namespace hmerologio::console
