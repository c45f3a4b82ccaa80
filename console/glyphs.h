// The glyphs of the PC character set (code page 437) in Unicode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/utf8.h"

namespace hmerologio::console {

// The Unicode character that shows a cell's code: 32..126 as themselves,
// 0, 32 and 255 as a blank, the rest as the code page 437 glyph.
char32_t glyph_of(CharCode code);
// An ASCII stand-in for terminals whose character set is not UTF-8.
char ascii_stand_in(CharCode code);
// The code of a typed Unicode character: ASCII as itself, any other character
// as its code page 437 code from 128 up, if that code page has it. The
// pictures the PC shows for codes 1 to 31 and 127 give nothing.
std::optional<CharCode> code_of_typed(char32_t character);

// The Greek letter a Latin letter code stands for, in the given form: 'o' or
// 'O' as capital with tonos gives U+038C. A code that stands for no Greek
// letter, or the form `none`, gives the code's own glyph.
char32_t greek_glyph(CharCode letter, GreekForm form);

// What a display shows for one cell: where it shows UTF-8, the Greek letter
// that the cell's form marks, or else the code's glyph; elsewhere the code's
// ASCII stand-in.
char32_t shown_glyph(Cell cell, bool utf8);
char32_t shown_glyph(const Screen& screen, int row, int column, bool utf8);

// The first `columns` cells of a row as a display shows them, in UTF-8.
std::string shown_row_text(const Screen& screen, int row, bool utf8, int columns = screen_columns);

}  // namespace hmerologio::console
