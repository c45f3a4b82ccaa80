// A description of the terminal of the program's own, opened again by the
// terminal's name, whose flags (no blocking) leave the shell's description of
// it as it was.
#pragma once

#include "terminal/unique_fd.h"

namespace hmerologio::terminal {

// The terminal of the standard stream given, opened with these flags (and
// never as the controlling terminal, nor for other programs); none where the
// terminal has no name to open.
UniqueFd open_own_description(int stream, int flags);

}  // namespace hmerologio::terminal
