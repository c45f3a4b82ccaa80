// The months' names as the month view's headings print them: each in capitals
// and padded with blanks to 12 characters, so that the year always starts at
// column 13.
#pragma once

#include <array>
#include <string_view>

#include "calendar/calendar.h"

namespace hmerologio::screens {

inline constexpr std::size_t month_name_width = 12;

// Indexed by month 1..12; entry 0 is unused so that the month is the index.
inline constexpr std::array<std::string_view, calendar::months_per_year + 1> month_names = {
    "",
    "IANOYARIOS  ",
    "FEBROYARIOS ",
    "MARTIOS     ",
    "APRILIOS    ",
    "MAIOS       ",
    "IOYNIOS     ",
    "IOYLIOS     ",
    "AYGOYSTOS   ",
    "SEPTEMBRIOS ",
    "OKTVBRIOS   ",
    "NOEMBRIOS   ",
    "DEKEMBRIOS  ",
};

}  // namespace hmerologio::screens
