/*
 * Turns typed characters into ordinary keys, never extended ones, and checks the header's
 * function-key arithmetic at compile time.
 */
#include "console/keys.h"

#include "console/glyphs.h"

namespace hmerologio::console {
namespace {

constexpr char32_t delete_character = 127;

// Checks both ends of each run, as the codes jump from 68 (59 + 9) to 133.
static_assert(scan_code::function_key(1) == scan_code::f1 &&
              scan_code::function_key(10) == scan_code::f10 &&
              scan_code::function_key(11) == scan_code::f11 &&
              scan_code::function_key(12) == scan_code::f12);

}  // namespace

std::optional<Key> key_of_typed_character(char32_t character) {
  // Tested before the lookup, so DEL never reaches it.
  if (character == delete_character) {
    return Key::of_code(key_code::backspace);
  }
  if (const std::optional<CharCode> code = code_of_typed(character)) {
    return Key::of_code(*code);
  }
  return std::nullopt;
}

}  // namespace hmerologio::console
