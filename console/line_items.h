// How a typed line becomes a text item or a numeric item.
#pragma once

#include <string>
#include <string_view>

namespace hmerologio::console {

// The most characters one typed line holds.
inline constexpr std::size_t max_line_length = 255;

// The line after its leading blanks (space, tab, line feed), up to its first
// comma; a line that then opens with a double quote gives the quoted text
// (the rest of the line when the quote is never closed).
std::string text_item(std::string_view line);

// The number at the start of the line after its leading blanks: "&H", "&O",
// "&Q", "&B" or a bare "&" for a signed 16-bit whole number in another base;
// otherwise a decimal with optional sign, point and E or D exponent, rounded
// once to the nearest single-precision value. Anything that is not a number
// gives 0; a value beyond single precision gives an infinity of its sign.
float numeric_item(std::string_view line);

}  // namespace hmerologio::console
