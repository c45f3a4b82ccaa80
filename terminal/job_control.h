// Job control: whether the program's process group has the terminal, and the
// stops the program makes itself, as the terminal or a stop signal would.
#pragma once

namespace hmerologio::terminal {

// Whether the program's process group has the terminal, or a terminal without
// job control: a background process must not touch the terminal's modes.
bool in_the_foreground();
// Whether the terminal is another process group's: the shell's, while the
// program is in the background. A terminal that has gone away is no one's.
bool terminal_is_anothers();

// Stops the whole program as the stop signal does by default, and returns
// once it is continued.
void stop_the_program();
// Stops the program's process group as the terminal stops a background
// process that would change its modes, and returns once continued: true, or
// false at once when no stop could be had (the group is orphaned, or the stop
// ignored).
bool stop_for_the_terminal();

}  // namespace hmerologio::terminal
