// The bytes the keyboard sends, turned into the characters they encode in the
// locale's character set.
#pragma once

#include <optional>
#include <string>

namespace hmerologio::terminal {

// Characters arrive one byte at a time, and a character of several bytes may
// be split across reads. A byte that cannot start or continue a character is
// dropped alone: the bytes after it are decoded afresh, so that one bad byte
// never costs the keys typed after it.
class TypedBytes {
 public:
  // The character this byte completes, or nothing while a character is still
  // incomplete or when the byte is dropped.
  std::optional<char32_t> take(unsigned char byte);
  // Forgets the start of an incomplete character, as a key that the terminal
  // library decoded itself interrupts it.
  void drop_incomplete() { pending_.clear(); }

 private:
  std::string pending_;  // the bytes of a character begun but not complete
};

}  // namespace hmerologio::terminal
