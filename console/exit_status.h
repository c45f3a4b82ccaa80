// The exit statuses, and the two exceptions by which a backend ends a run: the
// break key, and an end request from outside.
#pragma once

namespace hmerologio::console {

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

}  // namespace hmerologio::console
