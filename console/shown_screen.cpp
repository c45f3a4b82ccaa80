/*
 * Compares the screen last shown with the next one and reduces each differing row to a single
 * span, or names every row while the display's content is unknown.
 */
#include "console/shown_screen.h"

#include <algorithm>
#include <span>

namespace hmerologio::console {

ScreenChanges changes_between(const Screen& shown, const Screen& next) {
  ScreenChanges changes;
  for (int row = 1; row <= screen_rows; ++row) {
    const std::span<const Cell, screen_columns> now = next.row_cells(row);
    const std::span<const Cell, screen_columns> before = shown.row_cells(row);
    const auto first = std::mismatch(now.begin(), now.end(), before.begin()).first;
    if (first != now.end()) {
      // The reverse search's base is one past the last changed cell, so its 0-based offset is
      // already the 1-based last column: changes in columns 5 and 9 give 5..9.
      const auto end = std::mismatch(now.rbegin(), now.rend(), before.rbegin()).first.base();
      changes.spans.push_back(ChangedSpan{row, static_cast<int>(first - now.begin()) + 1,
                                          static_cast<int>(end - now.begin())});
    }
  }
  changes.cursor_mark =
      next.cursor() != shown.cursor() || next.cursor_visible() != shown.cursor_visible();
  return changes;
}

ScreenChanges whole_screen() {
  ScreenChanges changes;
  for (int row = 1; row <= screen_rows; ++row) {
    changes.spans.push_back(ChangedSpan{row, 1, screen_columns});
  }
  changes.cursor_mark = true;
  return changes;
}

ScreenChanges ShownScreen::show(const Screen& next) {
  // The comparison must come before screen_ is overwritten.
  ScreenChanges changes = known_ ? changes_between(screen_, next) : whole_screen();
  screen_ = next;
  known_ = true;
  return changes;
}

}  // namespace hmerologio::console
