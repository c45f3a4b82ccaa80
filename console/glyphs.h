// The glyphs of the PC character set (code page 437) in Unicode.
#pragma once

#include <optional>

#include "console/screen.h"

namespace hmerologio::console {

// The Unicode character that shows a cell's code: 32..126 as themselves,
// 0, 32 and 255 as a blank, the rest as the code page 437 glyph.
char32_t glyph_of(CharCode code);
// An ASCII stand-in for terminals whose character set is not UTF-8.
char ascii_stand_in(CharCode code);
// The code page 437 code of a typed Unicode character, if that code page has it.
std::optional<CharCode> code_of_typed(char32_t character);

}  // namespace hmerologio::console
