// A slow, exact reading of a typed line as a numeric item and as a text item,
// written apart from the console's own conversion so that the fuzzer can hold
// one against the other. Speed does not matter here; being obviously right does.
#pragma once

#include <string>
#include <string_view>

namespace hmerologio::reference {

// The decimal value is taken exactly (big integers, no floating point) and
// rounded once: nearest single-precision value, ties to even, subnormal values
// kept, 2^128 - 2^103 and beyond as an infinity of the number's sign.
float numeric_item(std::string_view line);

std::string text_item(std::string_view line);

}  // namespace hmerologio::reference
