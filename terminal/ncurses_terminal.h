// The program on the terminal it was started from, through ncursesw. This
// header stays free of the terminal library, so that the programs can include it.
#pragma once

#include <functional>

#include "console/console.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {

// The program's life on the terminal: builds the console over this backend,
// with the program's own texts in the given lettering, runs `body` on it and
// ends as the console's end-of-run policy says. The terminal is given back on
// every way out; when its output is stuck, undeliverable output is dropped so
// that the end still comes at once. Throws TerminalUnusable, before touching
// the terminal, when the terminal cannot be used.
int run_on_terminal(console::Lettering lettering,
                    const std::function<void(console::Console&)>& body);

// A whole program on the terminal: run_on_terminal, once standard input and
// output are known to be a terminal. Every message on standard error starts
// with the program's name. Returns the exit status.
int run_program(const char* program_name, console::Lettering lettering,
                const std::function<void(console::Console&)>& body);

}  // namespace hmerologio::terminal
