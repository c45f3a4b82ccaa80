// The one error the terminal backend reports to the user as such.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace hmerologio::terminal {

// The terminal cannot carry the program: not a terminal, a terminal type that
// terminfo does not know or that cannot place the cursor or clear the screen.
// The message, in the program's language, names what is wrong.
struct TerminalUnusable : std::runtime_error {
  explicit TerminalUnusable(const std::string& message, std::string type = {})
      : std::runtime_error(message), named_type(std::move(type)) {}

  // The terminal type the message names, which keeps its Latin letters in
  // any lettering; empty when it names none.
  std::string named_type;
};

// Standard input or output is no terminal.
inline constexpr const char* not_a_terminal_text = "XreiAzetai diadrastikO termatikO";

}  // namespace hmerologio::terminal
