#include "terminal/terminal_tones.h"

#include <utility>

namespace hmerologio::terminal {

TerminalTones::TerminalTones(BellPlayer& bells, SignalWait wait_for_signals)
    : bells_(bells), wait_for_signals_(std::move(wait_for_signals)) {}

// The clock stands still while the program is stopped, so a wait goes on
// after the continue for as long as it had left.
bool TerminalTones::wait_until(console::TimerTicks time) {
  for (console::TimerTicks now = bells_.now(); now < time; now = bells_.now()) {
    wait_for_signals_(console::nanoseconds(time - now));
  }
  return true;
}

}  // namespace hmerologio::terminal
