// PLACEHOLDER: replaced by the real conversion.
#include "console/line_items.h"

#include <cstdlib>

namespace hmerologio::console {
std::string text_item(std::string_view line) { return std::string(line); }
float numeric_item(std::string_view line) { return std::strtof(std::string(line).c_str(), nullptr); }
}  // namespace hmerologio::console
