// What the parts of the screen are, as the screens that draw them name them:
// a heading, a grid of days under its weekday heading, a separator, a column
// of prose, a message, a prompt. A backend that reads the screen out to a
// person who cannot see it (the web page, for a screen reader) takes them
// with the cells; a terminal shows the cells alone.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/screen.h"

namespace hmerologio::console {

// A rectangle of cells in the screen's own coordinates, both ends included.
struct CellArea {
  int first_row = 0;     // 1..25
  int last_row = 0;      // first_row..25
  int first_column = 0;  // 1..80
  int last_column = 0;   // first_column..80

  bool overlaps(const CellArea& other) const;
  friend bool operator==(const CellArea&, const CellArea&) = default;
};

// The whole width of rows first..last.
constexpr CellArea whole_rows(int first, int last) { return {first, last, 1, screen_columns}; }
constexpr CellArea whole_row(int row) { return whole_rows(row, row); }

enum class RegionKind : std::uint8_t {
  heading,    // a title over what follows
  grid,       // a table: a caption, a row of column headings, rows of cells
  separator,  // a line that only parts blocks, read as nothing
  prose,      // a column of text, its rows read as one
  message,    // what the program tells: said whenever its screen is drawn
  prompt,     // what the program asks, with what is typed: said when it changes
};

// A grid's columns: `count` of them, `pitch` cells apart, the first at the
// area's first column; each holds the cells up to the next one.
struct GridColumns {
  int count = 0;
  int pitch = 0;
  friend bool operator==(const GridColumns&, const GridColumns&) = default;
};

struct Region {
  RegionKind kind = RegionKind::prose;
  CellArea area;
  // A grid's only: the row of text that names it, and its columns. The area's
  // first row holds the column headings, each row below one row of cells.
  CellArea caption;
  GridColumns columns;

  // Whether any of its cells, the caption's included, lies in the other.
  bool overlaps(const CellArea& other) const;
  bool overlaps(const Region& other) const;
  friend bool operator==(const Region&, const Region&) = default;
};

constexpr Region region(RegionKind kind, const CellArea& area) {
  return {.kind = kind, .area = area, .caption = {}, .columns = {}};
}
constexpr Region grid_region(const CellArea& caption, const CellArea& area, GridColumns columns) {
  return {.kind = RegionKind::grid, .area = area, .caption = caption, .columns = columns};
}

// The regions of the screen as drawn since it was last cleared, in the order
// a reader takes them in.
class ScreenRegions {
 public:
  // The screen was cleared: nothing is named, and what follows is a new drawing.
  void start_drawing();
  // A region named takes the place of every one it overlaps (what was drawn
  // there is gone), or else comes after the others.
  void name(const Region& region);

  std::span<const Region> regions() const { return regions_; }
  // Counts the drawings: a new number is a screen drawn anew, whether or not
  // it looks as the last one did.
  std::uint32_t drawing() const { return drawing_; }

  friend bool operator==(const ScreenRegions&, const ScreenRegions&) = default;

 private:
  std::vector<Region> regions_;
  std::uint32_t drawing_ = 0;
};

}  // namespace hmerologio::console
