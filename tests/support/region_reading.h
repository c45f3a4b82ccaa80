// The screen read by the regions its screens named, as a screen reader's view
// of it reads it: a region's rows as lines of text, a grid as a table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/screen_regions.h"

namespace hmerologio::testing {

// The area's rows, each without its outer blanks and with its runs of blanks
// as one, the blank rows left out, joined with newlines.
std::string area_text(const console::Screen& screen, const console::CellArea& area);

struct ReadTable {
  std::string caption;
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;  // each cell's text, "" for a blank one
};

// A grid region as a table: its caption, the column headings of its first
// row, and each row below cut into the grid's columns.
ReadTable read_table(const console::Screen& screen, const console::Region& grid);

// The column heading of the cell that holds the text, or "" when no cell does.
std::string heading_above(const ReadTable& table, const std::string& text);

// What is wrong with the regions of a screen, or the empty text: a non-blank
// cell that no region holds, a cell two regions hold, a separator with more
// than hyphens in it, an area outside the screen.
std::string regions_fault(const console::Screen& screen, const console::ScreenRegions& regions);

}  // namespace hmerologio::testing

namespace hmerologio::console {

// A region as a failing test shows it: its kind and its rows and columns.
void PrintTo(const Region& region, std::ostream* out);

}  // namespace hmerologio::console
