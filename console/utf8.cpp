#include "console/utf8.h"

#include <cstddef>

namespace hmerologio::console {
namespace {

// The lead byte's marks for 0 to 3 continuation bytes, and the bits a
// continuation byte carries.
constexpr char32_t largest_one_byte = 0x7F;
constexpr char32_t largest_two_bytes = 0x7FF;
constexpr char32_t largest_three_bytes = 0xFFFF;
constexpr char32_t largest_character = 0x10FFFF;
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t last_surrogate = 0xDFFF;
constexpr unsigned continuation_mark = 0x80;
constexpr unsigned continuation_bits = 6;
constexpr unsigned continuation_mask = 0x3F;
constexpr unsigned lead_marks[] = {0, 0xC0, 0xE0, 0xF0};

// The number of bytes of a character that begins with this lead byte, or 0
// for a byte that begins none.
std::size_t length_of(unsigned char lead) {
  if (lead <= largest_one_byte) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    return 3;
  }
  return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

bool is_continuation(unsigned char byte) {
  return (byte & ~continuation_mask) == continuation_mark;
}

// The smallest character that needs each length: below it, the form is overlong.
constexpr char32_t smallest_of_length[] = {0, 0, largest_one_byte + 1, largest_two_bytes + 1,
                                           largest_three_bytes + 1};

enum class Reading { incomplete, complete, invalid };

// Whether the bytes, which began with a valid lead byte and were valid so far,
// are a character, the start of one, or no character at all.
Reading reading_of(std::string_view bytes, char32_t& character) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = length_of(lead);
  if (length == 0) {
    return Reading::invalid;
  }
  char32_t value = length == 1 ? lead : lead & (continuation_mask >> (length - 1));
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!is_continuation(byte)) {
      return Reading::invalid;
    }
    value = (value << continuation_bits) | (byte & continuation_mask);
  }
  if (bytes.size() < length) {
    return Reading::incomplete;
  }
  if (value < smallest_of_length[length] || value > largest_character ||
      (value >= first_surrogate && value <= last_surrogate)) {
    return Reading::invalid;
  }
  character = value;
  return Reading::complete;
}

// The continuation bytes that a character needs after its lead byte.
std::size_t continuations_of(char32_t character) {
  return character <= largest_one_byte      ? 0
         : character <= largest_two_bytes   ? 1
         : character <= largest_three_bytes ? 2
                                            : 3;
}

}  // namespace

// The text is sized once and filled in place: a screen's rows go through here
// at every drawing, and growing a string by each character would cost a call
// that may throw for every cell.
std::string utf8_text(std::u32string_view characters) {
  std::size_t size = 0;
  for (const char32_t character : characters) {
    size += continuations_of(character) + 1;
  }
  std::string text(size, '\0');
  std::size_t at = 0;
  for (char32_t character : characters) {
    const std::size_t continuations = continuations_of(character);
    for (std::size_t i = continuations; i > 0; --i) {
      text[at + i] = static_cast<char>(continuation_mark | (character & continuation_mask));
      character >>= continuation_bits;
    }
    text[at] = static_cast<char>(lead_marks[continuations] | character);
    at += continuations + 1;
  }
  return text;
}

std::optional<char32_t> Utf8Reader::take(unsigned char byte) {
  pending_ += static_cast<char>(byte);
  while (!pending_.empty()) {
    char32_t character = 0;
    switch (reading_of(pending_, character)) {
      case Reading::incomplete:
        return std::nullopt;
      case Reading::complete:
        pending_.clear();
        return character;
      case Reading::invalid:
        pending_.erase(0, 1);  // the first byte begins no character
        break;
    }
  }
  return std::nullopt;
}

std::u32string characters_of_utf8(std::string_view utf8) {
  Utf8Reader reader;
  std::u32string characters;
  for (const char byte : utf8) {
    if (const std::optional<char32_t> character = reader.take(static_cast<unsigned char>(byte))) {
      characters += *character;
    }
  }
  return characters;
}

}  // namespace hmerologio::console
