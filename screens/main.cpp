// The program's entry: the calendar on the terminal it was started from, until
// the break key (Ctrl+\) ends it.
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "console/ncurses_terminal.h"
#include "screens/main_loop.h"

namespace {

constexpr int exit_not_a_terminal = 2;
constexpr int exit_terminal_unusable = 1;
// Every message starts with the name of the program that says it.
constexpr const char* not_a_terminal_message = HMEROLOGIO_PROGRAM_NAME ": XreiAzetai diadrastikO termatikO\n";
constexpr const char* unexpected_error_message = HMEROLOGIO_PROGRAM_NAME ": aprosdOkhto sfAlma\n";

// The Greek build shows the program's own texts in Greek script; the plain one
// writes them letter for letter as they are spelt.
#ifdef HMEROLOGIO_GREEK_SCRIPT
constexpr auto own_lettering = hmerologio::console::Lettering::greek;
#else
constexpr auto own_lettering = hmerologio::console::Lettering::latin;
#endif

bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

}  // namespace

int main() {
  using namespace hmerologio;
  if (!on_a_terminal()) {
    std::fputs(not_a_terminal_message, stderr);
    return exit_not_a_terminal;
  }
  try {
    return console::run_on_terminal(own_lettering, [](console::Console& console) {
      screens::run_calendar(console, {HMEROLOGIO_CREDIT, HMEROLOGIO_CONTACT});
    });
  } catch (const console::TerminalUnusable& unusable) {
    std::fprintf(stderr, HMEROLOGIO_PROGRAM_NAME ": %s\n", unusable.what());
    return exit_terminal_unusable;
  } catch (const std::exception&) {
    std::fputs(unexpected_error_message, stderr);
    return exit_terminal_unusable;
  }
}
