/*
 * Turns rectangles of the screen model into strings and tables that a test can compare. Rows and
 * columns count from 1 and an area includes both its ends, so 1 is taken off wherever a string or
 * array is indexed. Text is sliced from a row, its blanks are collapsed, and the result is joined
 * into lines or gathered into table cells. The fault check instead counts how many areas cover
 * each cell, then holds the counts against the characters on the screen.
 */
#include "tests/support/region_reading.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace hmerologio::testing {
namespace {

using console::CellArea;
using console::Region;

// Columns 5 to 8 become substr(4, 4). The area must lie on the screen, since substr throws when it
// starts past the end of the row's text.
std::string cells_text(const console::Screen& screen, int row, int first_column, int last_column) {
  return screen.row_text(row).substr(static_cast<std::size_t>(first_column - 1),
                                     static_cast<std::size_t>(last_column - first_column + 1));
}

// Stream extraction skips runs of whitespace, so "  1   2 " gives "1 2" and a blank text gives "".
std::string collapsed(const std::string& text) {
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    line += line.empty() ? word : " " + word;
  }
  return line;
}

std::vector<std::string> cut_into_columns(const console::Screen& screen, int row,
                                          const Region& grid) {
  std::vector<std::string> cells;
  for (int column = 0; column < grid.columns.count; ++column) {
    const int first = grid.area.first_column + column * grid.columns.pitch;
    // The last column may be narrower than the pitch: with pitch 4 from column 3 in an area ending
    // at 29, the seventh starts at 27 and stops at 29, not 30.
    const int last = std::min(first + grid.columns.pitch - 1, grid.area.last_column);
    cells.push_back(collapsed(cells_text(screen, row, first, last)));
  }
  return cells;
}

bool inside_screen(const CellArea& area) {
  return area.first_row >= 1 && area.first_row <= area.last_row &&
         area.last_row <= console::screen_rows && area.first_column >= 1 &&
         area.first_column <= area.last_column && area.last_column <= console::screen_columns;
}

std::string cell_name(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

}  // namespace

std::string area_text(const console::Screen& screen, const CellArea& area) {
  std::string text;
  for (int row = area.first_row; row <= area.last_row; ++row) {
    const std::string line =
        collapsed(cells_text(screen, row, area.first_column, area.last_column));
    if (!line.empty()) {
      text += text.empty() ? line : "\n" + line;
    }
  }
  return text;
}

ReadTable read_table(const console::Screen& screen, const Region& grid) {
  ReadTable table{.caption = area_text(screen, grid.caption),
                  .headings = cut_into_columns(screen, grid.area.first_row, grid),
                  .rows = {}};
  // Blank rows stay in as rows of empty cells, so rows[0] is always the screen row right below the
  // headings.
  for (int row = grid.area.first_row + 1; row <= grid.area.last_row; ++row) {
    table.rows.push_back(cut_into_columns(screen, row, grid));
  }
  return table;
}

// Compares whole cells, so "1" does not match "11". The topmost, then leftmost match wins.
std::string heading_above(const ReadTable& table, const std::string& text) {
  for (const std::vector<std::string>& row : table.rows) {
    const auto cell = std::find(row.begin(), row.end(), text);
    if (cell != row.end()) {
      return table.headings.at(static_cast<std::size_t>(cell - row.begin()));
    }
  }
  return "";
}

std::string regions_fault(const console::Screen& screen, const console::ScreenRegions& regions) {
  std::array<std::array<int, console::screen_columns>, console::screen_rows> holders{};
  const auto hold = [&holders](const CellArea& area) {
    for (int row = area.first_row; row <= area.last_row; ++row) {
      for (int column = area.first_column; column <= area.last_column; ++column) {
        ++holders[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      }
    }
  };
  for (const Region& region : regions.regions()) {
    const bool grid = region.kind == console::RegionKind::grid;
    // Must come before hold, which indexes the counts unchecked. Only a grid's caption is read, so
    // only a grid's is tested.
    if (!inside_screen(region.area) || (grid && !inside_screen(region.caption))) {
      return "a region lies outside the screen";
    }
    // An entirely blank separator passes; a gap between hyphens, or a second row of them, does
    // not, as the joined text then holds a space or newline.
    if (region.kind == console::RegionKind::separator &&
        area_text(screen, region.area).find_first_not_of('-') != std::string::npos) {
      return "a separator holds more than hyphens: " + area_text(screen, region.area);
    }
    hold(region.area);
    if (grid) {
      hold(region.caption);
    }
  }
  for (int row = 1; row <= console::screen_rows; ++row) {
    const std::string text = screen.row_text(row);
    for (int column = 1; column <= console::screen_columns; ++column) {
      const int held =
          holders[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
      // Overlap is a fault even on a blank cell, whereas an unheld cell matters only when it shows
      // something.
      if (held > 1) {
        return "two regions hold " + cell_name(row, column);
      }
      if (held == 0 && text[static_cast<std::size_t>(column - 1)] != ' ') {
        return "no region holds " + cell_name(row, column) + " of \"" + text + "\"";
      }
    }
  }
  return "";
}

}  // namespace hmerologio::testing

namespace hmerologio::console {
namespace {

void print_area(const CellArea& area, std::ostream* out) {
  *out << "rows " << area.first_row << ".." << area.last_row << ", columns " << area.first_column
       << ".." << area.last_column;
}

}  // namespace

void PrintTo(const Region& region, std::ostream* out) {
  // Indexed by the enumerator's value, so the names must keep the order of RegionKind.
  constexpr const char* kind_names[] = {"heading", "grid",    "separator",
                                        "prose",   "message", "prompt"};
  *out << kind_names[static_cast<std::size_t>(region.kind)] << " at ";
  print_area(region.area, out);
  if (region.kind == RegionKind::grid) {
    *out << ", captioned at ";
    print_area(region.caption, out);
    *out << ", " << region.columns.count << " columns " << region.columns.pitch << " apart";
  }
}

}  // namespace hmerologio::console
