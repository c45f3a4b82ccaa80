#include "terminal/keyboard.h"

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "terminal/curses_library.h"
#include "terminal/terminal_type.h"

namespace hmerologio::terminal {
namespace {

using console::CharCode;
using console::Key;
namespace key_code = console::key_code;
namespace scan_code = console::scan_code;

// Esc alone must count as Esc at once; what follows an Esc within this many
// milliseconds is read as part of a key's escape sequence.
constexpr int escape_delay_ms = 25;

constexpr int escape_byte = 0x1B;

// The keys without a character that the terminal library has codes of its
// own for, with their PC scan codes.
constexpr std::array extended_keys{
    ExtendedKey{KEY_UP, scan_code::up},
    ExtendedKey{KEY_DOWN, scan_code::down},
    ExtendedKey{KEY_LEFT, scan_code::left},
    ExtendedKey{KEY_RIGHT, scan_code::right},
    ExtendedKey{KEY_HOME, scan_code::home},
    ExtendedKey{KEY_END, scan_code::end},
    ExtendedKey{KEY_PPAGE, scan_code::page_up},
    ExtendedKey{KEY_NPAGE, scan_code::page_down},
    ExtendedKey{KEY_IC, scan_code::insert},
    ExtendedKey{KEY_DC, scan_code::delete_key},
    ExtendedKey{KEY_F(1), scan_code::function_key(1)},
    ExtendedKey{KEY_F(2), scan_code::function_key(2)},
    ExtendedKey{KEY_F(3), scan_code::function_key(3)},
    ExtendedKey{KEY_F(4), scan_code::function_key(4)},
    ExtendedKey{KEY_F(5), scan_code::function_key(5)},
    ExtendedKey{KEY_F(6), scan_code::function_key(6)},
    ExtendedKey{KEY_F(7), scan_code::function_key(7)},
    ExtendedKey{KEY_F(8), scan_code::function_key(8)},
    ExtendedKey{KEY_F(9), scan_code::function_key(9)},
    ExtendedKey{KEY_F(10), scan_code::function_key(10)},
    ExtendedKey{KEY_F(11), scan_code::function_key(11)},
    ExtendedKey{KEY_F(12), scan_code::function_key(12)},
    ExtendedKey{KEY_BTAB, scan_code::shift_tab},
    // Keypad 5 with NumLock off: the keypad's centre, or "Begin".
    ExtendedKey{KEY_B2, scan_code::keypad_5},
    ExtendedKey{KEY_BEG, scan_code::keypad_5},
};

// Keys that terminfo names only among its extended capabilities, where
// xterm-like terminals have them: the cursor keys held with Ctrl.
struct NamedKey {
  const char* capability;
  CharCode scan_code;
};

constexpr std::array ctrl_keys{
    NamedKey{"kLFT5", scan_code::ctrl_left}, NamedKey{"kRIT5", scan_code::ctrl_right},
    NamedKey{"kEND5", scan_code::ctrl_end},  NamedKey{"kNXT5", scan_code::ctrl_page_down},
    NamedKey{"kHOM5", scan_code::ctrl_home}, NamedKey{"kPRV5", scan_code::ctrl_page_up},
};

// The numeric keypad in its application mode, as DEC's terminals and all that
// follow them send it: Esc, O and a letter, whatever terminfo calls the key.
// Each key gives its character, as a PC keypad does with NumLock on; a key
// that a PC keypad lacks gives nothing.
struct KeypadKey {
  const char* sequence;
  std::optional<CharCode> character;
};

// The keypad's comma and = (Esc O l, Esc O X) come last: a PC keypad has neither.
constexpr std::array keypad_keys{
    KeypadKey{"\033Op", '0'},          KeypadKey{"\033Oq", '1'},
    KeypadKey{"\033Or", '2'},          KeypadKey{"\033Os", '3'},
    KeypadKey{"\033Ot", '4'},          KeypadKey{"\033Ou", '5'},
    KeypadKey{"\033Ov", '6'},          KeypadKey{"\033Ow", '7'},
    KeypadKey{"\033Ox", '8'},          KeypadKey{"\033Oy", '9'},
    KeypadKey{"\033Oj", '*'},          KeypadKey{"\033Ok", '+'},
    KeypadKey{"\033Om", '-'},          KeypadKey{"\033On", '.'},
    KeypadKey{"\033Oo", '/'},          KeypadKey{"\033OM", key_code::enter},
    KeypadKey{"\033Ol", std::nullopt}, KeypadKey{"\033OX", std::nullopt},
};

// The library codes the keypad's keys are taught under: above every code the
// library gives a key of terminfo's, within the 16 bits its key table holds.
constexpr int keypad_code_base = KEY_MAX + 0x1000;

std::optional<Key> key_of_keypad_code(int curses_code) {
  const int index = curses_code - keypad_code_base;
  if (index < 0 || index >= static_cast<int>(keypad_keys.size())) {
    return std::nullopt;
  }
  const std::optional<CharCode> character = keypad_keys[static_cast<std::size_t>(index)].character;
  return character ? std::optional<Key>(Key::of_code(*character)) : std::nullopt;
}

}  // namespace

void set_key_modes() {
  cbreak();
  noecho();
  nonl();  // ENTER (13) and Ctrl+J (10) stay different keys
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  set_escdelay(escape_delay_ms);
  def_prog_mode();  // without it the next endwin/refresh cycle would undo the above
}

void KeyReader::learn_the_terminals_keys() {
  for (std::size_t i = 0; i < keypad_keys.size(); ++i) {
    define_key(keypad_keys[i].sequence, keypad_code_base + static_cast<int>(i));
  }
  for (const NamedKey& key : ctrl_keys) {
    const char* sequence = string_capability(key.capability);
    const int curses_code = sequence != nullptr ? key_defined(sequence) : 0;
    if (curses_code > 0) {
      learned_keys_.push_back(ExtendedKey{curses_code, key.scan_code});
    }
  }
  const char* mouse_report = string_capability("kmous");
  mouse_report_start_ = mouse_report != nullptr ? mouse_report : "";
}

// A key the terminal library reports by its own code. The keypad's ENTER and
// the Backspace key count as their characters; keys in no table are dropped.
std::optional<Key> KeyReader::key_of_library_code(int curses_code) const {
  if (curses_code == KEY_BACKSPACE) {
    return Key::of_code(key_code::backspace);
  }
  if (curses_code == KEY_ENTER) {
    return Key::of_code(key_code::enter);
  }
  for (const std::span<const ExtendedKey> table :
       {std::span<const ExtendedKey>(extended_keys), std::span<const ExtendedKey>(learned_keys_)}) {
    for (const ExtendedKey& key : table) {
      if (key.curses_code == curses_code) {
        return Key::of_scan_code(key.scan_code);
      }
    }
  }
  return key_of_keypad_code(curses_code);
}

// Input held back from looking ahead comes first.
int KeyReader::next_input() {
  if (held_inputs_.empty()) {
    return getch();
  }
  const int input = held_inputs_.front();
  held_inputs_.pop_front();
  return input;
}

// A byte no character begins with is dropped alone; a key the library decoded
// itself, or an Esc, interrupts a character begun before it.
std::optional<Key> KeyReader::next_key() {
  for (;;) {
    const int input = next_input();
    if (input == ERR) {
      return std::nullopt;
    }
    std::optional<Key> key;
    if (carried_) {
      go_on_with_carried_string(input);
    } else if (input == KEY_MOUSE) {
      typed_bytes_.drop_incomplete();
      drop_mouse_report();
    } else if (input >= KEY_MIN) {
      typed_bytes_.drop_incomplete();
      key = key_of_library_code(input);
    } else if (input == escape_byte) {
      typed_bytes_.drop_incomplete();
      key = key_after_escape();
    } else if (const std::optional<char32_t> character =
                   typed_bytes_.take(static_cast<unsigned char>(input))) {
      key = console::key_of_typed_character(*character);
    }
    if (key) {
      return key;
    }
  }
}

// The library gives an Esc for a sequence it cannot name, then the rest byte
// by byte. Only input already waiting counts: a terminal sends a sequence, or
// Alt with a key, in one write, while an Esc typed alone comes by itself; a
// control string begun may go on in the next read.
std::optional<Key> KeyReader::key_after_escape() {
  ControlSequence sequence;
  const SequenceEnd end = take_waiting_input(sequence);
  if (end.step == ControlSequence::Step::complete) {
    return key_of_sequence(sequence.taken());
  }
  const std::string& taken = sequence.taken();
  if (end.step == ControlSequence::Step::ended_at_escape || taken.size() > 1) {
    carry_or_give_back(sequence, end);
    return std::nullopt;  // cut short: dropped as far as it came, or carried
  }
  if (taken.empty()) {  // what follows the Esc begins no sequence
    const bool has_character = end.input != ERR && end.input < KEY_MIN;
    if (has_character) {
      if (const std::optional<Key> alt = alt_key(static_cast<unsigned char>(end.input))) {
        return alt;
      }
    }
    give_back(end);
    return Key::of_code(key_code::escape);
  }
  // A lone introducer is also what Alt sends with [, O, P, X, ...
  const auto introducer = static_cast<unsigned char>(taken[0]);
  const std::optional<Key> alt = alt_key(introducer);
  if (!alt) {
    held_inputs_.push_back(introducer);
  }
  give_back(end);
  return alt ? alt : Key::of_code(key_code::escape);
}

// The input that came after a read ended inside a control string: the
// string's rest when it came in time, or else read afresh.
void KeyReader::go_on_with_carried_string(int input) {
  CarriedString carried = *std::exchange(carried_, std::nullopt);
  held_inputs_.push_front(input);
  if (clock_() - carried.read_ended_at > longest_pause_in_a_string) {
    return;
  }
  const SequenceEnd end = take_waiting_input(carried.sequence);
  if (end.step != ControlSequence::Step::complete) {
    carry_or_give_back(carried.sequence, end);
  }
}

// The library takes its mouse report sequence as one key; the program never
// asks for mouse reports, and the rest of the report follows as bytes.
void KeyReader::drop_mouse_report() {
  ControlSequence sequence;
  for (std::size_t i = 1; i < mouse_report_start_.size(); ++i) {  // after its Esc
    if (sequence.take(static_cast<unsigned char>(mouse_report_start_[i])) !=
        ControlSequence::Step::goes_on) {
      return;
    }
  }
  if (sequence.taken().size() > 1) {
    const SequenceEnd end = take_waiting_input(sequence);
    if (end.step != ControlSequence::Step::complete) {
      give_back(end);
    }
  }
}

// Takes waiting input into the sequence until it ends; a key the library
// decoded, or no input waiting, ends it too.
KeyReader::SequenceEnd KeyReader::take_waiting_input(ControlSequence& sequence) {
  using Step = ControlSequence::Step;
  for (;;) {
    const int input = next_input();
    const Step step = input == ERR || input >= KEY_MIN
                          ? Step::not_part
                          : sequence.take(static_cast<unsigned char>(input));
    if (step != Step::goes_on) {
      return {step, input};
    }
  }
}

// A control string that the end of the waiting input cut goes on with the
// next read; any other sequence cut short is dropped as far as it came.
void KeyReader::carry_or_give_back(const ControlSequence& sequence, const SequenceEnd& end) {
  if (end.input == ERR && sequence.goes_on_in_the_next_read()) {
    carried_ = CarriedString{sequence, clock_()};
  } else {
    give_back(end);
  }
}

// The input that ended a sequence and is no part of it comes next, after the
// Esc that a control string ended at.
void KeyReader::give_back(const SequenceEnd& end) {
  if (end.step == ControlSequence::Step::ended_at_escape) {
    held_inputs_.push_back(escape_byte);
  }
  if (end.input != ERR) {
    held_inputs_.push_back(end.input);
  }
}

void KeyReader::drop_waiting_keys() {
  held_inputs_.clear();
  carried_.reset();
  flushinp();
  typed_bytes_.drop_incomplete();
}

}  // namespace hmerologio::terminal
