// Key reading: the modes in which the keyboard's keys reach the program, and
// the terminal's input, as the terminal library hands it over, turned into
// keys. The library decodes the key strings terminfo names; the characters,
// Alt keys and the sequences terminfo lacks are decoded here.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "terminal/control_sequence.h"
#include "terminal/typed_bytes.h"

namespace hmerologio::terminal {

// The terminal library's key modes, with the special characters kept ordinary
// across its stops and resumes. Needs the library's current screen.
void set_key_modes();

// A key without a character as the terminal library reports it: the library's
// code, and the key's PC scan code.
struct ExtendedKey {
  int curses_code;
  console::CharCode scan_code;
};

// Typed characters are read in the locale in force when the reader is made.
class KeyReader {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // The clock times the pauses within a control string cut across reads.
  explicit KeyReader(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // Teaches the terminal library the keys it has no code of its own for: the
  // numeric keypad's keys, and those that terminfo names only among the
  // terminal's extended capabilities. Needs the library's current screen, in
  // keypad mode.
  void learn_the_terminals_keys();
  // The next key the terminal library has waiting, or nothing when it has
  // none. A control sequence the library could not name gives its key when it
  // is a standard xterm form, and is dropped otherwise, as are control strings
  // (also when cut across reads) and input that makes no key.
  std::optional<console::Key> next_key();
  // Drops every key waiting in the type-ahead buffer, and the start of an
  // incomplete character.
  void drop_waiting_keys();

 private:
  int next_input();
  std::optional<console::Key> key_of_library_code(int curses_code) const;
  // How a sequence ended: its last step, and the input that ended it (ERR
  // when none waited).
  struct SequenceEnd {
    ControlSequence::Step step;
    int input;
  };

  // A control string whose read ended before it did, and when that read ended.
  struct CarriedString {
    ControlSequence sequence;
    std::chrono::steady_clock::time_point read_ended_at;
  };

  std::optional<console::Key> key_after_escape();
  void go_on_with_carried_string(int input);
  void drop_mouse_report();
  SequenceEnd take_waiting_input(ControlSequence& sequence);
  void carry_or_give_back(const ControlSequence& sequence, const SequenceEnd& end);
  void give_back(const SequenceEnd& end);

  Clock clock_;

  std::vector<ExtendedKey> learned_keys_;
  // The library's mouse report sequence, which it takes in whole as a key.
  std::string mouse_report_start_;
  // Input read ahead to see where a control sequence ends, and not part of it.
  std::deque<int> held_inputs_;
  std::optional<CarriedString> carried_;
  TypedBytes typed_bytes_;
};

}  // namespace hmerologio::terminal
