// The screen a backend shows, kept so that only what changed is handed over
// again: every backend diffs its display the same way, row by row.
#pragma once

#include <vector>

#include "console/screen.h"

namespace hmerologio::console {

// The cells of one row from the first to the last that changed, columns
// first..last inclusive (1-based).
struct ChangedSpan {
  int row;
  int first_column;
  int last_column;
  friend bool operator==(const ChangedSpan&, const ChangedSpan&) = default;
};

// What a backend hands over to turn the shown screen into the next one.
struct ScreenChanges {
  std::vector<ChangedSpan> spans;  // top to bottom, at most one per row
  bool cursor_mark = false;        // its position or its visibility changed
  friend bool operator==(const ScreenChanges&, const ScreenChanges&) = default;
};

// What differs between the shown screen and the next one.
ScreenChanges changes_between(const Screen& shown, const Screen& next);
// Every row whole, and the cursor mark: for a display that may show anything.
ScreenChanges whole_screen();

class ShownScreen {
 public:
  // Takes `next` as shown, and returns what must be handed over for it.
  ScreenChanges show(const Screen& next);
  // The next show() hands over everything: the display was cleared, resized
  // or showed something else meanwhile.
  void show_everything_next() { known_ = false; }
  // The screen last shown.
  const Screen& screen() const { return screen_; }

 private:
  Screen screen_;
  bool known_ = false;  // the display holds screen_
};

}  // namespace hmerologio::console
