// PLACEHOLDER: replaced by the code page 437 table.
#include "console/glyphs.h"

namespace hmerologio::console {
char32_t glyph_of(CharCode code) { return code; }
char ascii_stand_in(CharCode code) { return static_cast<char>(code); }
std::optional<CharCode> code_of_typed(char32_t) { return std::nullopt; }
}  // namespace hmerologio::console
