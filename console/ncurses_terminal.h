// The console on the terminal the program was started from, through ncursesw.
// This header stays free of the terminal library; only its .cpp includes it.
//
// The program takes the terminal over for the whole run and gives it back,
// exactly as it found it, on every way out; tones sound as terminal bells.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>

#include "console/console.h"
#include "console/terminal_port.h"

namespace hmerologio::console {

// A character typed on the terminal (Unicode, decoded in the locale's character
// set, UTF-8 on most terminals): ASCII as itself, except DEL, which is what the
// Backspace key of most terminals sends and so counts as Backspace (8); other
// characters as their code page 437 code, or nothing when that code page lacks
// them.
std::optional<Key> key_of_typed_character(char32_t character);

// The terminal cannot carry the program: not a terminal, a terminal type that
// terminfo does not know or that cannot place the cursor or clear the screen.
// The message, in the program's language, names what is wrong.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The program's life on the terminal: builds the console over this backend,
// with the program's own texts in the given lettering, runs `body` on it and ends as the console ends. After the break key the
// queued tones play to their end and the status is 0; after a lost terminal
// or an ending signal the waiting tones are dropped and the status is the one
// TerminalLost carries. The terminal is given back on every way out; when its
// output is stuck, undeliverable output is dropped so that the end still comes
// at once. Throws TerminalUnusable, before touching the terminal, when the
// terminal cannot be used.
int run_on_terminal(Lettering lettering, const std::function<void(Console&)>& body);

}  // namespace hmerologio::console
