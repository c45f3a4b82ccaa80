#include "web/page_keys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "console/utf8.h"

namespace hmerologio::web {
namespace {

using console::CharCode;
using console::Key;
namespace key_code = console::key_code;
namespace scan_code = console::scan_code;

// A key the browser names, and what it gives: a character code, or a scan
// code (with another one when Ctrl is held, where the PC has one).
struct NamedKey {
  std::string_view name;
  Key key;
  std::optional<Key> with_ctrl;
};

constexpr Key scan(CharCode code) { return Key::of_scan_code(code); }

constexpr std::array named_keys{
    NamedKey{"Enter", Key::of_code(key_code::enter), std::nullopt},
    NamedKey{"Backspace", Key::of_code(key_code::backspace), std::nullopt},
    NamedKey{"Tab", Key::of_code(console::control::tab), std::nullopt},
    NamedKey{"Escape", Key::of_code(key_code::escape), std::nullopt},
    NamedKey{"ArrowUp", scan(scan_code::up), std::nullopt},
    NamedKey{"ArrowDown", scan(scan_code::down), std::nullopt},
    NamedKey{"ArrowLeft", scan(scan_code::left), scan(scan_code::ctrl_left)},
    NamedKey{"ArrowRight", scan(scan_code::right), scan(scan_code::ctrl_right)},
    NamedKey{"Home", scan(scan_code::home), scan(scan_code::ctrl_home)},
    NamedKey{"End", scan(scan_code::end), scan(scan_code::ctrl_end)},
    NamedKey{"PageUp", scan(scan_code::page_up), scan(scan_code::ctrl_page_up)},
    NamedKey{"PageDown", scan(scan_code::page_down), scan(scan_code::ctrl_page_down)},
    NamedKey{"Insert", scan(scan_code::insert), std::nullopt},
    NamedKey{"Delete", scan(scan_code::delete_key), std::nullopt},
    NamedKey{"Clear", scan(scan_code::keypad_5), std::nullopt},  // keypad 5 without Num Lock
};

// The function keys F1 to F12, named "F1" to "F12".
constexpr char function_key_letter = 'F';
constexpr int function_key_count = 12;

// The number n of a function key's name "Fn", if it is one.
std::optional<int> function_key_number(std::string_view name) {
  if (name.size() < 2 || name.front() != function_key_letter || name[1] == '0') {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size() || number < 1 ||
      number > function_key_count) {
    return std::nullopt;
  }
  return number;
}

// The function keys a browser keeps for itself, with any modifier: reload
// (F5), the address bar (F6), full screen (F11), the developer tools (F12).
constexpr std::array browsers_function_keys{5, 6, 11, 12};

// Ctrl+Break, as browsers name it.
constexpr std::string_view ctrl_break_name = "Cancel";
constexpr char break_character = '\\';  // Ctrl+\ .

// What Ctrl gives with the characters that have a control code, as a
// terminal sends them; Ctrl+\ is the break key instead.
struct ControlCharacter {
  char character;
  CharCode code;
};
constexpr std::array control_characters{
    ControlCharacter{'@', 0},  ControlCharacter{' ', 0},  ControlCharacter{'[', key_code::escape},
    ControlCharacter{']', 29}, ControlCharacter{'^', 30}, ControlCharacter{'_', 31},
};

constexpr std::string_view letter_code_prefix = "Key";  // "KeyA" .. "KeyZ"

constexpr char32_t carriage_return = '\r';
constexpr char32_t line_feed = '\n';

// A byte of UTF-8 that continues a character, 10xxxxxx.
constexpr bool is_continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The Latin letter of Ctrl+letter, a to z: from the key, or from its place
// on the keyboard when the layout's letter there is not Latin.
std::optional<char> latin_letter(char32_t character, std::string_view code) {
  if (character >= 'A' && character <= 'Z') {
    return static_cast<char>(character - 'A' + 'a');
  }
  if (character >= 'a' && character <= 'z') {
    return static_cast<char>(character);
  }
  if (character >= 0x80 && code.size() == letter_code_prefix.size() + 1 &&
      code.starts_with(letter_code_prefix) && code.back() >= 'A' && code.back() <= 'Z') {
    return static_cast<char>(code.back() - 'A' + 'a');
  }
  return std::nullopt;
}

PageKey program_key(Key key) { return {PageKey::Kind::key, key}; }
constexpr PageKey not_ours{PageKey::Kind::not_ours, {}};

PageKey typed_character(char32_t character) {
  if (const std::optional<Key> key = console::key_of_typed_character(character)) {
    return program_key(*key);
  }
  return {PageKey::Kind::dropped, {}};
}

// Ctrl held with a character key (and neither Alt nor Meta).
PageKey control_key(char32_t character, std::string_view code, bool shift) {
  if (character == static_cast<char32_t>(break_character)) {
    return {PageKey::Kind::break_key, {}};
  }
  if (const std::optional<char> letter = latin_letter(character, code)) {
    if (shift) {
      return not_ours;  // Ctrl+Shift+C, Ctrl+Shift+V: the window's copy and paste
    }
    return program_key(Key::of_code(static_cast<CharCode>(*letter - 'a' + 1)));
  }
  for (const ControlCharacter& control : control_characters) {
    if (character == static_cast<char32_t>(control.character)) {
      return program_key(Key::of_code(control.code));
    }
  }
  return not_ours;  // Ctrl with a digit, "+", "-", "=": the browser's zoom among them
}

PageKey named_key(std::string_view name, int modifiers) {
  const bool ctrl = (modifiers & modifier::ctrl) != 0;
  if (ctrl && name == ctrl_break_name) {
    return {PageKey::Kind::break_key, {}};
  }
  if (const std::optional<int> number = function_key_number(name)) {
    if (ctrl || std::find(browsers_function_keys.begin(), browsers_function_keys.end(), *number) !=
                    browsers_function_keys.end()) {
      return not_ours;
    }
    return program_key(scan(scan_code::function_key(*number)));
  }
  if (name == "Insert" && (modifiers & modifier::shift) != 0) {
    return not_ours;  // the browser's paste
  }
  for (const NamedKey& named : named_keys) {
    if (named.name != name) {
      continue;
    }
    if (ctrl) {
      return named.with_ctrl ? program_key(*named.with_ctrl) : not_ours;
    }
    if (name == "Tab" && (modifiers & modifier::shift) != 0) {
      return program_key(scan(scan_code::shift_tab));
    }
    return program_key(named.key);
  }
  return not_ours;  // Shift, Dead, Unidentified, media keys, ...
}

}  // namespace

PageKey page_key(std::string_view key, std::string_view code, int modifiers) {
  const bool ctrl = (modifiers & modifier::ctrl) != 0;
  const bool alt = (modifiers & modifier::alt) != 0;
  if ((modifiers & modifier::meta) != 0 || (alt && !ctrl)) {
    return not_ours;
  }
  const std::u32string characters = console::characters_of_utf8(key);
  if (characters.size() != 1) {
    return alt ? not_ours : named_key(key, modifiers);
  }
  // Ctrl with Alt is AltGr on some systems: the character it makes is typed.
  if (ctrl && !alt) {
    return control_key(characters.front(), code, (modifiers & modifier::shift) != 0);
  }
  return typed_character(characters.front());
}

std::optional<Key> TextKeys::next() {
  while (taken_ < utf8_.size()) {
    const std::optional<char32_t> character =
        reader_.take(static_cast<unsigned char>(utf8_[taken_++]));
    if (!character) {
      continue;
    }
    const bool after_carriage_return = std::exchange(after_carriage_return_, false);
    if (*character == carriage_return) {
      after_carriage_return_ = true;
      return Key::of_code(key_code::enter);
    }
    if (*character == line_feed) {
      if (!after_carriage_return) {
        return Key::of_code(key_code::enter);
      }
    } else if (const std::optional<Key> key = console::key_of_typed_character(*character)) {
      return key;
    }
  }
  return std::nullopt;
}

std::string_view text_within(std::string_view utf8, std::size_t bytes) {
  if (utf8.size() <= bytes) {
    return utf8;
  }
  std::size_t end = bytes;
  while (end > 0 && is_continuation_byte(static_cast<unsigned char>(utf8[end]))) {
    --end;
  }
  return utf8.substr(0, end);
}

}  // namespace hmerologio::web
