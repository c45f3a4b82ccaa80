/*
 * Tests rectangles for shared cells, and by that test keeps the named regions free of overlaps as
 * new ones displace old.
 */
#include "console/screen_regions.h"

#include <algorithm>
#include <iterator>

namespace hmerologio::console {

// Ends are inclusive, so rows 1..3 and 3..5 meet in row 3; the columns must meet too.
bool CellArea::overlaps(const CellArea& other) const {
  return first_row <= other.last_row && other.first_row <= last_row &&
         first_column <= other.last_column && other.first_column <= last_column;
}

bool Region::overlaps(const CellArea& other) const {
  return area.overlaps(other) || (kind == RegionKind::grid && caption.overlaps(other));
}

bool Region::overlaps(const Region& other) const {
  return overlaps(other.area) || (other.kind == RegionKind::grid && overlaps(other.caption));
}

void ScreenRegions::start_drawing() {
  regions_.clear();
  ++drawing_;
}

void ScreenRegions::name(const Region& named) {
  const auto overlapped = [&named](const Region& old) { return old.overlaps(named); };
  // Nothing before the first overlapped region goes, so its place stays.
  const auto place =
      std::distance(regions_.begin(), std::find_if(regions_.begin(), regions_.end(), overlapped));
  std::erase_if(regions_, overlapped);
  // Without an overlap, place equals the size and this appends; when the second and third of four
  // regions go, place 1 sets the new one between the first and fourth.
  regions_.insert(regions_.begin() + place, named);
}

}  // namespace hmerologio::console
