// The painter turns the screen model into the terminal library's cells,
// hands over only what changed, and shows the size notice on a terminal too
// small for the screen. Only the session calls it, with the output held.
//
// The model counts rows and columns from 1, ncurses from 0; the painter
// converts where it places a cell or the cursor.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/screen.h"
#include "console/shown_screen.h"

namespace hmerologio::terminal {

class ScreenPainter {
 public:
  // The lettering is that of the size notice; `utf8` whether the terminal
  // shows UTF-8, or only ASCII stand-ins beyond ASCII.
  ScreenPainter(console::Lettering lettering, bool utf8);
  ~ScreenPainter();
  ScreenPainter(const ScreenPainter&) = delete;
  ScreenPainter& operator=(const ScreenPainter&) = delete;

  // Draws the screen, or the size notice, and refreshes the terminal.
  void paint(const console::Screen& screen);
  // Draws the last screen again whole, for a terminal that may show anything:
  // after a resize, or a stop during which other programs had it.
  void paint_all_from_scratch();
  void show_cursor_mark(bool visible);
  // The last screen's rows down to the last that is not blank, each cut to
  // the terminal's width and ended with a new line.
  std::string last_screen_text() const;
  // 1..25, or 0 when every row is blank.
  int last_non_blank_row() const;

 private:
  struct LibraryCells;
  void draw();
  void draw_cells();
  void place_cursor_mark();
  void draw_size_notice();

  const console::Lettering lettering_;
  const bool utf8_;
  const std::unique_ptr<const LibraryCells> library_cells_;
  console::ShownScreen handed_over_;         // the cells as last handed to the library
  console::Screen shown_;                    // the last screen given, shown or not
  std::optional<bool> cursor_mark_visible_;  // unknown until the first refresh sets it
};

}  // namespace hmerologio::terminal
