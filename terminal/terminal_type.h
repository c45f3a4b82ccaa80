// The terminal type, as terminfo describes it: whether it can carry the
// program at all, checked before the terminal library takes the terminal over,
// and the few capabilities the program asks of it directly.
#pragma once

#include <string>

#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {

// The type named by TERM, empty when unset.
std::string terminal_type();

// The error for a type that terminfo does not know.
TerminalUnusable unknown_terminal_type(const std::string& type);
// The error for a terminal of a known type that the terminal library cannot
// take over.
TerminalUnusable library_cannot_start(const std::string& type);

// Throws TerminalUnusable unless the terminal type can carry the program: a
// type that terminfo knows, with cursor addressing and a way to clear the
// screen. Leaves nothing of the lookup behind.
void check_terminal_type();

// A string capability of the terminal the library has taken over, or nothing
// when the terminal lacks it.
const char* string_capability(const char* name);

// For the terminal the library has taken over: whether it keeps a separate
// screen for full-screen programs, so that the calendar disappears from view
// when the program gives the terminal back.
bool has_alternate_screen();

// The sequences with which the terminal library gives the terminal back, to
// be written when the library itself cannot be: the cursor keys' and keypad's
// own mode, the normal screen, the cursor mark shown. Without padding: they
// are written at once, never waited on.
std::string exit_sequences();

// After the terminal library has given the terminal back: the cursor to the
// start of the row below row `last_row` (1-based; 0 for the top row), through
// the terminfo output routine so that the move's padding never shows as text.
void move_cursor_below_row(int last_row);

}  // namespace hmerologio::terminal
