// The one room that includes term.h, with nothing but the terminfo lookups
// around it: term.h defines its capability names (lines, columns, bell, ...)
// as macros, which would capture ordinary names in any larger file.
#include "terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace hmerologio::terminal {
namespace {

// The terminfo output routine's byte sink for what goes out after the
// terminal library has given the terminal back.
int put_after_end(int byte) { return std::putchar(byte); }

// A capability without its padding, the delays written as $<...> in it.
std::string without_padding(std::string_view sequence) {
  std::string bytes;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::size_t close = sequence.find('>', i);
    if (sequence.substr(i, 2) == "$<" && close != std::string_view::npos) {
      i = close;
    } else {
      bytes += sequence[i];
    }
  }
  return bytes;
}

}  // namespace

const char* string_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

std::string terminal_type() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

TerminalUnusable unknown_terminal_type(const std::string& type) {
  return TerminalUnusable("Agnvstos tYpos termatikoY \"" + type + "\"", type);
}

TerminalUnusable library_cannot_start(const std::string& type) {
  return TerminalUnusable("H biblioUHkh oUOnhs den jekInhse sto termatikO \"" + type + "\"", type);
}

// The type is looked up alone with setupterm(), before the terminal library
// takes the terminal over, so that an unusable terminal is left untouched;
// del_curterm() gives back what the lookup took.
void check_terminal_type() {
  const std::string type = terminal_type();
  int found = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &found) != OK) {
    throw unknown_terminal_type(type);
  }
  const bool full_screen =
      string_capability("cup") != nullptr &&
      (string_capability("clear") != nullptr || string_capability("ed") != nullptr);
  del_curterm(cur_term);
  if (!full_screen) {
    throw TerminalUnusable("O termatikOs \"" + type + "\" den yposthrIzei plHrh oUOnh", type);
  }
}

bool has_alternate_screen() { return string_capability("smcup") != nullptr; }

std::string exit_sequences() {
  std::string sequences;
  for (const char* name : {"rmkx", "rmcup", "cnorm"}) {
    if (const char* sequence = string_capability(name)) {
      sequences += without_padding(sequence);
    }
  }
  return sequences;
}

// To the last row (0-based last_row - 1), then a new line: on the bottom row
// that scrolls, as the prompt needs a row of its own.
void move_cursor_below_row(int last_row) {
  const char* address = string_capability("cup");
  if (address == nullptr) {
    return;
  }
  tputs(tiparm(address, last_row > 0 ? last_row - 1 : 0, 0), 1, put_after_end);
  if (last_row > 0) {
    std::putchar('\n');
  }
}

}  // namespace hmerologio::terminal
