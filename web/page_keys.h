// The keys of a web page's keyboard as the console's keys, decided in one
// place, so that the page gives what a terminal gives; what the program does
// not take (Alt and Meta combinations, the window's copy and paste keys, the
// browser's own function keys) is left to the browser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/keys.h"
#include "console/utf8.h"

namespace hmerologio::web {

// The modifier keys held with a key, as bits, the way the page hands them over.
namespace modifier {
inline constexpr int shift = 1;
inline constexpr int ctrl = 2;
inline constexpr int alt = 4;
inline constexpr int meta = 8;
}  // namespace modifier

// What a key pressed on the page is to the program.
struct PageKey {
  enum class Kind {
    key,        // a key for the program
    break_key,  // the break key: never delivered as a key
    dropped,    // a character the program cannot take: no key, and nothing else either
    not_ours,   // left to the browser
  };
  Kind kind = Kind::not_ours;
  console::Key key{};

  friend bool operator==(const PageKey&, const PageKey&) = default;
};

// A key pressed: the browser's name of it (`key`), the name of its place on
// the keyboard (`code`, for Ctrl with a letter on a layout without Latin
// letters) and the modifiers held.
PageKey page_key(std::string_view key, std::string_view code, int modifiers);

// Text that arrives as a whole (pasted, or typed on a phone's keyboard), in
// UTF-8, held as it came and taken as the keys that type it, one at a time,
// so that a paste of any size costs its bytes alone: each character as typed,
// and each line break (CR, LF or both) as ENTER.
class TextKeys {
 public:
  explicit TextKeys(std::string utf8) : utf8_(std::move(utf8)) {}

  // The next key the text types, or nothing once it is all taken.
  std::optional<console::Key> next();
  // The bytes of the text not yet taken.
  std::size_t left() const { return utf8_.size() - taken_; }

 private:
  std::string utf8_;
  std::size_t taken_ = 0;
  console::Utf8Reader reader_;
  bool after_carriage_return_ = false;
};

// The longest start of UTF-8 text within `bytes` bytes that cuts no character.
std::string_view text_within(std::string_view utf8, std::size_t bytes);

}  // namespace hmerologio::web
