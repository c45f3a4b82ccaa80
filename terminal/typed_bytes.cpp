#include "terminal/typed_bytes.h"

#include <cwchar>

namespace hmerologio::terminal {
namespace {

constexpr std::size_t incomplete = static_cast<std::size_t>(-2);
constexpr std::size_t invalid = static_cast<std::size_t>(-1);

}  // namespace

// In UTF-8 and in the single-byte character sets, a sequence that is still
// valid when a byte is added either ends at that byte or needs more; so the
// pending bytes are a complete character exactly when they decode at all.
std::optional<char32_t> TypedBytes::take(unsigned char byte) {
  pending_ += static_cast<char>(byte);
  while (!pending_.empty()) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, pending_.data(), pending_.size(), &state);
    if (length == incomplete) {
      return std::nullopt;
    }
    if (length == invalid) {
      pending_.erase(0, 1);  // the first byte can begin no character
      continue;
    }
    pending_.clear();
    return static_cast<char32_t>(character);
  }
  return std::nullopt;
}

}  // namespace hmerologio::terminal
