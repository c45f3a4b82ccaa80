/*
 * Turns typed bytes into characters one by one, by UTF-8 decoding or the C library's single-byte
 * conversion, as the locale's character set decides.
 */
#include "terminal/typed_bytes.h"

#include <langinfo.h>

#include <cwchar>
#include <string_view>

namespace hmerologio::terminal {

bool locale_is_utf8() { return std::string_view(nl_langinfo(CODESET)) == "UTF-8"; }

// Asked once, so setlocale() must have run before construction.
TypedBytes::TypedBytes() : locale_is_utf8_(locale_is_utf8()) {}

std::optional<char32_t> TypedBytes::take(unsigned char byte) {
  if (locale_is_utf8_) {
    return utf8_.take(byte);
  }
  const std::wint_t character = std::btowc(byte);
  // A byte that is no whole character by itself in this locale gives nothing.
  if (character == WEOF) {
    return std::nullopt;
  }
  return static_cast<char32_t>(character);
}

}  // namespace hmerologio::terminal
