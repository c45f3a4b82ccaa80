#include "screens/month_view.h"

#include <string_view>

#include "calendar/calendar.h"
#include "screens/month_names.h"
#include "screens/separator_line.h"

namespace hmerologio::screens {
namespace {

constexpr std::string_view julian_title = " IOYLIANOY HMEROLOGIOY";
constexpr std::string_view gregorian_title = " GRHGORIANOY HMEROLOGIOY";
constexpr std::string_view weekday_heading = "Ky De Tr Te Pe Pa Sa";
constexpr std::string_view pre_reform_message = "H GrhgorianH metarrYumish den eIxe gInei akOmh";
// Followed by the offset in two digits: the Gregorian date is the Julian date plus it.
constexpr std::string_view offset_caption =
    "HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN ";

// The Julian block starts the cleared screen; the Gregorian block and the
// offset line stand on fixed rows, below the longest Julian and Gregorian
// grids of six rows.
constexpr int julian_heading_row = 1;
constexpr int gregorian_heading_row = 10;
constexpr int offset_row = 19;

// Each weekday's day cell lies under its two letters of the weekday heading,
// which starts at column 29; the cells are three columns apart.
constexpr int sunday_cell_column = 29;
constexpr int cell_width = 3;
constexpr int saturday_cell_column = sunday_cell_column + cell_width * (calendar::saturday - 1);

constexpr int cell_column_of(int weekday) {
  return sunday_cell_column + cell_width * (weekday - calendar::sunday);
}

// The rows a grid's weeks take, the first one's blank cells included.
int week_rows(const calendar::MonthGrid& grid) {
  const int cells = grid.first_weekday - calendar::sunday + grid.listed;
  return (cells + calendar::days_per_week - 1) / calendar::days_per_week;
}

// A grid as a table: the heading row its caption, the weekday heading its
// column headings, a week on each row below.
void name_grid(console::Console& console, int heading_row, const calendar::MonthGrid& grid) {
  constexpr console::GridColumns weekdays{calendar::days_per_week, cell_width};
  constexpr int last_column = sunday_cell_column + calendar::days_per_week * cell_width - 1;
  const int weekday_row = heading_row + 1;
  console.name_region(console::grid_region(
      console::whole_row(heading_row),
      {weekday_row, weekday_row + week_rows(grid), sunday_cell_column, last_column}, weekdays));
}

void print_heading(console::Console& console, int year, int month, std::string_view title) {
  console.print_text(month_names[month]);
  console.print_text(console::year_text(year));
  console.print_text(title);
  console.print_newline();
  console.print_tab(sunday_cell_column);
  console.print_text(weekday_heading);
  console.print_newline();
}

void print_julian_block(console::Console& console, int year, int month,
                        const calendar::MonthGrid& grid) {
  name_grid(console, julian_heading_row, grid);
  print_heading(console, year, month, julian_title);
  print_day_grid(console, grid);
  console.print_newline();
  console.print_text_as(console::RegionKind::separator, separator_line);
  console.print_newline();
}

void print_gregorian_block(console::Console& console, int year, int month,
                           const calendar::GregorianGrid& gregorian) {
  name_grid(console, gregorian_heading_row, gregorian.grid);
  print_heading(console, year, month, gregorian_title);
  print_day_grid(console, gregorian.grid);
  // The cursor stands after the last day cell, so the wrap-before rule puts
  // the line on the next row.
  console.print_text_as(console::RegionKind::separator, separator_line);
  console.print_newline();
  console.name_region(
      console::region(console::RegionKind::message, console::whole_row(offset_row)));
  console.locate(offset_row, 1);
  console.print_text(offset_caption);
  console.print_number_2(gregorian.offset);
  console.print_newline();
}

}  // namespace

void print_day_grid(console::Console& console, const calendar::MonthGrid& grid) {
  int column = cell_column_of(grid.first_weekday);
  for (int day : grid.days()) {
    // A column left of the cursor makes print_tab start the next row.
    console.print_tab(column);
    console.print_number_2(day);
    column = column == saturday_cell_column ? sunday_cell_column : column + cell_width;
  }
}

void show_month_view(console::Console& console, const Selection& selection) {
  const int year = static_cast<int>(selection.year);
  const int month = static_cast<int>(selection.month);
  console.clear_screen();
  const calendar::MonthGrids grids = calendar::month_grids(year, month);
  print_julian_block(console, year, month, grids.julian);
  console.locate(gregorian_heading_row, 1);
  if (!grids.gregorian) {
    console.print_text_as(console::RegionKind::message, pre_reform_message);
    return;
  }
  print_gregorian_block(console, year, month, *grids.gregorian);
}

}  // namespace hmerologio::screens
