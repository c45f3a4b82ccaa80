// The bytes the keyboard sends, turned into the characters they encode in the
// locale's character set: UTF-8, or a character set of one byte a character.
#pragma once

#include <optional>

#include "console/utf8.h"

namespace hmerologio::terminal {

// Whether the locale in force now (LC_CTYPE) reads its characters as UTF-8.
bool locale_is_utf8();

// Characters arrive one byte at a time, and a character of several bytes may
// be split across reads. A byte that cannot start or continue a character is
// dropped alone, so that one bad byte never costs the keys typed after it.
class TypedBytes {
 public:
  // Reads the character set of the locale in force now (LC_CTYPE).
  TypedBytes();

  // The character this byte completes, or nothing while a character is still
  // incomplete or when the byte is dropped.
  std::optional<char32_t> take(unsigned char byte);
  // Forgets the start of an incomplete character, as a key that the terminal
  // library decoded itself interrupts it.
  void drop_incomplete() { utf8_.drop_incomplete(); }

 private:
  bool locale_is_utf8_;
  console::Utf8Reader utf8_;
};

}  // namespace hmerologio::terminal
