#include "terminal/ncurses_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "console/end_of_run.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_tones.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {
namespace {

constexpr const char* unexpected_error_text = "aprosdOkhto sfAlma";

// Every message starts with the name of the program that says it.
void tell_user(const char* program_name, const char* message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message);
}

bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

int run_on_taken_terminal(console::Lettering lettering,
                          const std::function<void(console::Console&)>& body) {
  TerminalSession session(lettering);
  TerminalTones tones(session.bells(), [&session](std::chrono::nanoseconds longest) {
    session.wait_for_signals(longest);
  });
  return console::run_console(session, tones, lettering, body);
}

}  // namespace

int run_on_terminal(console::Lettering lettering,
                    const std::function<void(console::Console&)>& body) {
  // An end asked for before the terminal was taken over leaves it untouched.
  try {
    return run_on_taken_terminal(lettering, body);
  } catch (const console::EndRequest& end) {
    return end.exit_status;
  }
}

int run_program(const char* program_name, console::Lettering lettering,
                const std::function<void(console::Console&)>& body) {
  if (!on_a_terminal()) {
    tell_user(program_name, not_a_terminal_text);
    return console::exit_status::not_a_terminal;
  }
  try {
    return run_on_terminal(lettering, body);
  } catch (const TerminalUnusable& unusable) {
    tell_user(program_name, unusable.what());
    return console::exit_status::terminal_unusable;
  } catch (const std::exception&) {
    tell_user(program_name, unexpected_error_text);
    return console::exit_status::unexpected_error;
  }
}

}  // namespace hmerologio::terminal
