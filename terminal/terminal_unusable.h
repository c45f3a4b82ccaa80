// The one error the terminal backend reports to the user as such.
#pragma once

#include <stdexcept>

namespace hmerologio::terminal {

// The terminal cannot carry the program: not a terminal, a terminal type that
// terminfo does not know or that cannot place the cursor or clear the screen.
// The message, in the program's language, names what is wrong.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Standard input or output is no terminal.
inline constexpr const char* not_a_terminal_text = "XreiAzetai diadrastikO termatikO";

}  // namespace hmerologio::terminal
