// The one room that includes term.h, with nothing but the terminfo lookups
// around it: term.h defines its capability names (lines, columns, bell, ...)
// as macros, which would capture ordinary names in any larger file.
#include "terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace hmerologio::terminal {
namespace {

// A terminfo string capability of the current terminal, or nothing when the
// terminal lacks it.
const char* capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

// The terminfo output routine's byte sink for what goes out after the
// terminal library has given the terminal back.
int put_after_end(int byte) { return std::putchar(byte); }

}  // namespace

std::string terminal_type() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

TerminalUnusable unknown_terminal_type(const std::string& type) {
  return TerminalUnusable("Agnvstos tYpos termatikoY \"" + type + "\"");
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
  const bool full_screen = capability("cup") != nullptr &&
                           (capability("clear") != nullptr || capability("ed") != nullptr);
  del_curterm(cur_term);
  if (!full_screen) {
    throw TerminalUnusable("O termatikOs \"" + type + "\" den yposthrIzei plHrh oUOnh");
  }
}

bool has_alternate_screen() { return capability("smcup") != nullptr; }

// To the last row (0-based last_row - 1), then a new line: on the bottom row
// that scrolls, as the prompt needs a row of its own.
void move_cursor_below_row(int last_row) {
  const char* address = capability("cup");
  if (address == nullptr) {
    return;
  }
  tputs(tiparm(address, last_row > 0 ? last_row - 1 : 0, 0), 1, put_after_end);
  if (last_row > 0) {
    std::putchar('\n');
  }
}

}  // namespace hmerologio::terminal
