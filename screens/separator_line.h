// The line of hyphens that the history screen, the month view and the
// navigation prompt draw between their blocks.
#pragma once

#include <string_view>

namespace hmerologio::screens {

inline constexpr std::string_view separator_line =
    "------------------------------------------------------------------------------";
static_assert(separator_line.size() == 78);

}  // namespace hmerologio::screens
