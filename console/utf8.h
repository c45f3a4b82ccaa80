// UTF-8, written and read in one place for every backend: the terminal's
// typed bytes, the page's keys and text, and the glyphs shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hmerologio::console {

// Characters in UTF-8, as a UTF-8 terminal takes them.
std::string utf8_text(std::u32string_view characters);

// Reads UTF-8 one byte at a time, so that a character split across reads
// still comes whole. A byte that cannot begin or continue a character is
// dropped alone and the bytes after it are read afresh, so that one bad byte
// never costs the characters after it. Overlong forms, surrogates and values
// beyond U+10FFFF are no characters.
class Utf8Reader {
 public:
  // The character this byte completes, or nothing while one is incomplete or
  // when the byte is dropped.
  std::optional<char32_t> take(unsigned char byte);
  // Forgets the start of an incomplete character.
  void drop_incomplete() { pending_.clear(); }

 private:
  std::string pending_;  // the bytes of a character begun but not complete
};

// The characters of UTF-8 text, read as Utf8Reader reads them; an incomplete
// character at the end is dropped.
std::u32string characters_of_utf8(std::string_view utf8);

}  // namespace hmerologio::console
