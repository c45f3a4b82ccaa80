// Keys as every backend hands them to the console: a character code, or code 0
// and the PC scan code of a key without a character. A backend decodes what
// its keyboard sends once, into these, and nothing after it guesses at bytes.
#pragma once

#include <optional>

#include "console/screen.h"

namespace hmerologio::console {

// The codes of the keys that line entry and the screens act on.
namespace key_code {
inline constexpr CharCode backspace = 8;  // also Ctrl+H
inline constexpr CharCode enter = 13;     // also Ctrl+M
inline constexpr CharCode escape = 27;
}  // namespace key_code

// The PC scan codes of the keys without a character.
namespace scan_code {
inline constexpr CharCode up = 72;
inline constexpr CharCode down = 80;
inline constexpr CharCode left = 75;
inline constexpr CharCode right = 77;
inline constexpr CharCode home = 71;
inline constexpr CharCode end = 79;
inline constexpr CharCode page_up = 73;
inline constexpr CharCode page_down = 81;
inline constexpr CharCode insert = 82;
inline constexpr CharCode delete_key = 83;
inline constexpr CharCode f1 = 59;  // F1 to F10 follow one another: 59..68
inline constexpr CharCode f10 = 68;
inline constexpr CharCode f11 = 133;
inline constexpr CharCode f12 = 134;
inline constexpr CharCode shift_tab = 15;
inline constexpr CharCode keypad_5 = 76;
inline constexpr CharCode ctrl_left = 115;
inline constexpr CharCode ctrl_right = 116;
inline constexpr CharCode ctrl_end = 117;
inline constexpr CharCode ctrl_page_down = 118;
inline constexpr CharCode ctrl_home = 119;
inline constexpr CharCode ctrl_page_up = 132;

// The scan code of function key Fn, n 1..12.
constexpr CharCode function_key(int n) {
  return static_cast<CharCode>(n <= 10 ? f1 + (n - 1) : f11 + (n - 11));
}
}  // namespace scan_code

// One key press: a character code, or code 0 and the PC scan code of a key
// that has no character (arrows, function keys, Home, ...).
struct Key {
  CharCode code = 0;
  CharCode scan_code = 0;  // meaningful only when extended
  bool extended = false;

  static constexpr Key of_code(CharCode code) { return Key{code, 0, false}; }
  static constexpr Key of_scan_code(CharCode scan_code) { return Key{0, scan_code, true}; }

  friend bool operator==(const Key&, const Key&) = default;
};

// Whether the key is the ordinary key of this code; an extended key never is,
// whatever its scan code.
constexpr bool is_ordinary_key(const Key& key, CharCode code) {
  return !key.extended && key.code == code;
}
constexpr bool is_enter(const Key& key) { return is_ordinary_key(key, key_code::enter); }

// A character typed on a keyboard (Unicode, as the backend decoded it): ASCII
// as itself, except DEL, which is what the Backspace key of most terminals
// sends and so counts as Backspace (8); other characters as their code page
// 437 code from 128 up, or nothing when that code page lacks them. The PC's
// pictures of the control codes (♪ for 13) are no keys: they give nothing.
std::optional<Key> key_of_typed_character(char32_t character);

}  // namespace hmerologio::console
