// How a run of the program ends, the same on every backend. The break key
// ends it after the queued tones have played; an end request (a signal from
// outside, a lost terminal) ends it at once and drops the waiting tones.
#pragma once

#include <functional>

#include "console/exit_status.h"

namespace hmerologio::console {

class Console;
class TerminalPort;
class TonePlayer;
enum class Lettering;

// Runs `body` on a console over the backend's terminal and tone player, with
// the program's texts in the given lettering, and returns the exit status.
// After the break key the screen is presented once more, so that what was
// drawn since the last wait is on the last screen.
int run_console(TerminalPort& terminal, TonePlayer& player, Lettering lettering,
                const std::function<void(Console&)>& body);

}  // namespace hmerologio::console
