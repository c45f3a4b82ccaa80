#include "terminal/screen_painter.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/glyphs.h"
#include "console/greek_lettering.h"
#include "terminal/curses_library.h"

namespace hmerologio::terminal {
namespace {

using console::Cell;
using console::CharCode;
using console::GreekForm;
using console::Screen;
using console::screen_columns;
using console::screen_rows;

constexpr std::size_t code_count = 256;

// Between a size's columns and rows; it keeps its Latin letter in Greek
// lettering too, and no small x stands in the notice's words.
constexpr std::string_view size_mark = "x";

std::string size_text(int lines, int columns) {
  return std::to_string(columns).append(size_mark).append(std::to_string(lines));
}

std::string size_notice(int lines, int columns) {
  return "XreiAzetai termatikO " + size_text(screen_rows, screen_columns) + ", aytO eInai " +
         size_text(lines, columns);
}

bool fits_screen() { return LINES >= screen_rows && COLS >= screen_columns; }

}  // namespace

// The terminal library's cell for each form and code, made once.
struct ScreenPainter::LibraryCells {
  explicit LibraryCells(bool utf8) {
    for (std::size_t form = 0; form < console::greek_form_count; ++form) {
      for (std::size_t code = 0; code < code_count; ++code) {
        const Cell cell{static_cast<CharCode>(code), static_cast<GreekForm>(form)};
        const wchar_t text[] = {static_cast<wchar_t>(console::shown_glyph(cell, utf8)), L'\0'};
        setcchar(&cells[form][code], text, A_NORMAL, 0, nullptr);
      }
    }
  }
  const cchar_t& of(Cell cell) const {
    return cells[static_cast<std::size_t>(cell.greek)][cell.code];
  }

  std::array<std::array<cchar_t, code_count>, console::greek_form_count> cells{};
};

ScreenPainter::ScreenPainter(console::Lettering lettering, bool utf8)
    : lettering_(lettering), utf8_(utf8), library_cells_(std::make_unique<LibraryCells>(utf8)) {}

ScreenPainter::~ScreenPainter() = default;

void ScreenPainter::paint(const Screen& screen) {
  shown_ = screen;
  draw();
}

void ScreenPainter::paint_all_from_scratch() {
  handed_over_.show_everything_next();
  clearok(curscr, TRUE);
  draw();
}

// The cursor mark is hidden before the refresh and shown after it, so that
// it never shows on its way to where it belongs.
void ScreenPainter::draw() {
  const bool mark_visible = fits_screen() && shown_.cursor_visible();
  if (!mark_visible) {
    show_cursor_mark(false);
  }
  if (fits_screen()) {
    draw_cells();
  } else {
    draw_size_notice();
  }
  refresh();
  if (mark_visible) {
    show_cursor_mark(true);
  }
}

// Each changed span goes to the library in one piece; the library itself
// sends only the cells that changed.
void ScreenPainter::draw_cells() {
  for (const console::ChangedSpan& span : handed_over_.show(shown_).spans) {
    const std::span<const Cell, screen_columns> row = shown_.row_cells(span.row);
    std::array<cchar_t, screen_columns> cells;
    const auto end =
        std::transform(row.begin() + span.first_column - 1, row.begin() + span.last_column,
                       cells.begin(), [this](Cell cell) { return library_cells_->of(cell); });
    mvadd_wchnstr(span.row - 1, span.first_column - 1, cells.data(),
                  static_cast<int>(end - cells.begin()));
  }
  place_cursor_mark();
}

// Only a shown cursor mark is placed; a hidden one stays wherever the
// refresh's last output left it, which saves the bytes of a move.
void ScreenPainter::place_cursor_mark() {
  const bool visible = shown_.cursor_visible();
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    const console::Position cursor = shown_.cursor();
    move(cursor.row - 1, cursor.column - 1);
  }
}

// The notice names both sizes and runs on over as many rows as it needs, cut
// where the terminal ends.
void ScreenPainter::draw_size_notice() {
  std::vector<cchar_t> cells;
  for (const Cell cell : console::cells_of_own_text(
           size_notice(LINES, COLS), lettering_ == console::Lettering::greek, size_mark)) {
    cells.push_back(library_cells_->of(cell));
  }
  erase();
  for (int row = 0; row < LINES && static_cast<std::size_t>(row * COLS) < cells.size(); ++row) {
    const std::size_t start = static_cast<std::size_t>(row * COLS);
    mvadd_wchnstr(row, 0, cells.data() + start,
                  static_cast<int>(std::min(cells.size() - start, static_cast<std::size_t>(COLS))));
  }
  handed_over_.show_everything_next();  // the notice took the place of the cells
}

void ScreenPainter::show_cursor_mark(bool visible) {
  if (visible != cursor_mark_visible_) {
    curs_set(visible ? 1 : 0);
    cursor_mark_visible_ = visible;
  }
}

int ScreenPainter::last_non_blank_row() const {
  for (int row = screen_rows; row >= 1; --row) {
    if (shown_.row_text(row).find_first_not_of(' ') != std::string::npos) {
      return row;
    }
  }
  return 0;
}

// Each row is cut where the terminal ends, so that none runs on over two.
std::string ScreenPainter::last_screen_text() const {
  std::string text;
  const int last_row = last_non_blank_row();
  for (int row = 1; row <= last_row; ++row) {
    const std::string codes = shown_.row_text(row);
    const int length = static_cast<int>(codes.find_last_not_of(' ') + 1);  // 0 for a blank row
    text += console::shown_row_text(shown_, row, utf8_, std::min(length, COLS)) + '\n';
  }
  return text;
}

}  // namespace hmerologio::terminal
