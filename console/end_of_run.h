// How a run of the program ends, the same on every backend. The break key
// ends it after the queued tones have played to their end; an end request
// (an ending signal from outside, a terminal that went away) ends it at once,
// the waiting tones dropped. Each way out has its exit status.
#pragma once

#include <functional>

namespace hmerologio::console {

class Console;
class TerminalPort;
class TonePlayer;
enum class Lettering;

namespace exit_status {
// After the break key, the program's own way out.
inline constexpr int success = 0;
inline constexpr int terminal_unusable = 1;
// An error the program did not expect (out of memory, no pipe to be had).
inline constexpr int unexpected_error = 1;
inline constexpr int not_a_terminal = 2;
// After signal n from outside, as a shell reports a program the signal killed.
constexpr int after_signal(int signal_number) { return 128 + signal_number; }
}  // namespace exit_status

// Thrown where a set stop request is found; the run then ends as the break
// key ends it.
struct BreakKeyPressed {};

// Thrown when the program must end at once: a signal from outside told it to,
// or the terminal went away. The run ends with this status.
struct EndRequest {
  int exit_status;
};

// The program's run on a backend: the console over the backend's terminal and
// tone player, with the program's own texts in the given lettering; runs
// `body` on it and ends as the break key or an end request asks. After the
// break key the screen as it stands is presented once more, drawn to the last
// call. Returns the exit status.
int run_console(TerminalPort& terminal, TonePlayer& player, Lettering lettering,
                const std::function<void(Console&)>& body);

}  // namespace hmerologio::console
