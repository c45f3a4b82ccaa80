// A small program on the real terminal backend and the console, so that the
// terminal layer can be tested end to end without the calendar's screens.
//
//   line_echo_program line   reads lines after the prompt "> " and shows the
//                            codes each line held: "= 97 98 99"
//   line_echo_program keys   shows "keys", then waits for single keys and
//                            shows each key text, numbered: "1: 0 75" for
//                            Left arrow on row 2
#include <string>
#include <string_view>

#include "terminal/ncurses_terminal.h"

namespace {

using hmerologio::console::Console;
using hmerologio::console::QuestionMark;

constexpr std::string_view line_prompt = "> ";

std::string codes_of(std::string_view text) {
  std::string codes;
  for (const char character : text) {
    codes += ' ' + std::to_string(static_cast<unsigned char>(character));
  }
  return codes;
}

[[noreturn]] void echo_lines(Console& console) {
  for (;;) {
    const std::string line = console.input_line(line_prompt, QuestionMark::no);
    console.print_text("=" + codes_of(line));
    console.print_newline();
  }
}

[[noreturn]] void echo_keys(Console& console) {
  console.print_text("keys");
  console.print_newline();
  for (int count = 1;; ++count) {
    const std::string key = hmerologio::console::key_text(console.wait_for_fresh_key());
    console.print_text(std::to_string(count) + ":" + codes_of(key));
    console.print_newline();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool keys = argc > 1 && std::string_view(argv[1]) == "keys";
  return hmerologio::terminal::run_on_terminal(hmerologio::console::Lettering::latin,
                                               keys ? echo_keys : echo_lines);
}
