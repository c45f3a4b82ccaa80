#include "terminal/ncurses_terminal.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/end_of_run.h"
#include "console/glyphs.h"
#include "console/greek_lettering.h"
#include "terminal/session_port.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_tones.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {
namespace {

constexpr const char* unexpected_error_text = "aprosdOkhto sfAlma";

// The message in the program's lettering: in Greek script for the Greek
// program where the locale shows UTF-8, with the named terminal type kept in
// Latin letters.
std::string lettered(std::string_view message, console::Lettering lettering,
                     std::string_view kept_latin = {}) {
  if (lettering != console::Lettering::greek || !take_the_locale()) {
    return std::string(message);
  }
  std::u32string glyphs;
  for (const console::Cell cell : console::cells_of_own_text(message, true, kept_latin)) {
    glyphs += console::shown_glyph(cell, true);
  }
  return console::utf8_text(glyphs);
}

// Every message starts with the name of the program that says it.
void tell_user(const char* program_name, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

int run_on_taken_terminal(console::Lettering lettering,
                          const std::function<void(console::Console&)>& body) {
  TerminalSession session(lettering);
  SessionPort port(session);
  TerminalTones tones(session.bells(), [&port](std::chrono::nanoseconds longest) {
    port.wait_for_signals(longest);
  });
  return console::run_console(port, tones, lettering, body);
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
    tell_user(program_name, lettered(not_a_terminal_text, lettering));
    return console::exit_status::not_a_terminal;
  }
  try {
    return run_on_terminal(lettering, body);
  } catch (const TerminalUnusable& unusable) {
    tell_user(program_name, lettered(unusable.what(), lettering, unusable.named_type));
    return console::exit_status::terminal_unusable;
  } catch (const std::exception& error) {
    // What failed, as the system words it (a pipe or a thread it could not make).
    const std::string what = error.what();
    tell_user(program_name,
              lettered(std::string(unexpected_error_text) + ": " + what, lettering, what));
    return console::exit_status::unexpected_error;
  }
}

}  // namespace hmerologio::terminal
