// The console on the terminal the program was started from, through ncursesw.
// This header stays free of the terminal library; only its .cpp includes it.
//
// The program takes the terminal over for the whole run and gives it back,
// exactly as it found it, on every way out; tones sound as terminal bells.
#pragma once

#include <functional>
#include <optional>

#include "console/console.h"
#include "console/terminal_port.h"

namespace hmerologio::console {

// A character typed on the terminal (Unicode, decoded from its UTF-8): ASCII as
// itself, except DEL, which is what the Backspace key of most terminals sends
// and so counts as Backspace (8); other characters as their code page 437
// code, or nothing when that code page lacks them.
std::optional<Key> key_of_typed_character(char32_t character);

// The program's life on the terminal: builds the console over this backend,
// runs `body` on it and ends as the console ends. After the break key the
// queued tones play to their end and the status is 0; after a lost terminal
// or an ending signal the waiting tones are dropped and the status is the one
// TerminalLost carries. The terminal is given back on every way out.
int run_on_terminal(const std::function<void(Console&)>& body);

}  // namespace hmerologio::console
