#include "screens/history_screen.h"

#include <array>
#include <string_view>

#include "calendar/calendar.h"
#include "screens/separator_line.h"

namespace hmerologio::screens {
namespace {

// One text per row, rows 1 to 20. Each block explains a reform on the left
// (columns 1 to 57) and shows the shortened month on the right (from column 59).
constexpr std::array<std::string_view, 20> history_rows = {
    "VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4",
    "--------------------------------------------------------- OKTvBRIOS 1582",
    "H GrhgorianH metarrYumish Egine to Etos 1582 me ton       Ky De Tr Te Pe Pa Sa",
    "ejHs trOpo: h epomEnh ths 4hs OktvbrIoy onomAsuhke            1  2  3  4 15 16",
    "15h OktvbrIoy. O mHnas OktVbrios toy 1582 loipOn          17 18 19 20 21 22 23",
    "perieIxe 21 hmEres. To hmerolOgio toy mHna faInetai       24 25 26 27 28 29 30",
    "dejiA.                                                    31",
    separator_line,
    "                                                          FEBROYaRIOS 1923",
    "To GrhgorianO hmerolOgio eisHxuh sthn EllhnikH            Ky De Tr Te Pe Pa Sa",
    "PoliteIa to FebroyArio toy 1923 vs ejhs: H epomEnh                  1  2  3  4",
    "ths 15hs FebroyarIoy onomAsuhke 1h MartIoy. O mHnas        5  6  7  8  9 10 11",
    "aytOs loipOn perieIxe 15 hmEres.                          12 13 14 15 -- -- --",
    separator_line,
    "                                                          MaRTIOS 1924",
    "Sthn EkklhsIa ths EllAdas to GrhgorianO hmerolOgio        Ky De Tr Te Pe Pa Sa",
    "eisHxuh to Martio toy 1924: h epomEnh ths 9hs MartIoy                     1  2",
    "onomAsuhke 23h MartIoy. O mHnas aytOs loipOn perieIxe      3  4  5  6  7  8  9",
    "18 hmEres. To hmerolOgio aytoY toy mHna faInetai dejiA.   23 24 25 26 27 28 29",
    "                                                          30 31",
};

// What the rows hold: the title; each block's text on the left, then the
// month on the right with its name above it; the lines between the blocks.
constexpr int text_last_column = 57;
constexpr int month_first_column = 59;
constexpr console::GridColumns weekdays{calendar::days_per_week, 3};  // two cells and a blank
constexpr int month_last_column = month_first_column + weekdays.count * weekdays.pitch - 1;

constexpr console::CellArea text_rows(int first, int last) {
  return {first, last, 1, text_last_column};
}
constexpr console::Region month_at(int name_row, int last_row) {
  return console::grid_region({name_row, name_row, month_first_column, console::screen_columns},
                              {name_row + 1, last_row, month_first_column, month_last_column},
                              weekdays);
}

using console::region;
using console::RegionKind;
constexpr std::array history_regions = {
    region(RegionKind::heading, console::whole_row(1)),
    region(RegionKind::separator, text_rows(2, 2)),
    region(RegionKind::prose, text_rows(3, 7)),
    month_at(2, 7),
    region(RegionKind::separator, console::whole_row(8)),
    region(RegionKind::prose, text_rows(10, 13)),
    month_at(9, 13),
    region(RegionKind::separator, console::whole_row(14)),
    region(RegionKind::prose, text_rows(16, 19)),
    month_at(15, 20),
};

// The program's version in the title line, a mark in Latin letters.
constexpr std::string_view version_mark = "V.4";

}  // namespace

void show_history_screen(console::Console& console) {
  console.clear_screen();
  for (const console::Region& named : history_regions) {
    console.name_region(named);
  }
  for (std::string_view row : history_rows) {
    console.print_text(row, version_mark);
    console.print_newline();
  }
}

}  // namespace hmerologio::screens
