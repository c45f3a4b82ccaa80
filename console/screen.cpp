/*
 * Applies output requests to the grid one character at a time: control codes act on the cursor,
 * the cells or the bell count, while other codes fill a cell and advance. A character that fills
 * column 80 of row 24 or 25 as the last of its request leaves a scroll pending, and the next
 * character, whatever it is, carries that out before its own effect. Clearing or locating in
 * between cancels it.
 */
#include "console/screen.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace hmerologio::console {

Screen::Screen() { clear(); }

void Screen::write(std::span<const CharCode> request, std::span<const GreekForm> forms) {
  assert(forms.empty() || forms.size() == request.size());
  for (std::size_t i = 0; i < request.size(); ++i) {
    write_char(request[i], forms.empty() ? GreekForm::none : forms[i], i + 1 == request.size());
  }
}

void Screen::write(std::string_view request) { write(char_codes(request)); }

void Screen::clear() {
  for (auto& row : cells_) {
    row.fill(Cell{});
  }
  cursor_ = {1, 1};
  wrap_pending_ = false;
}

void Screen::locate(int row, int column) {
  assert(row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns);
  cursor_ = {row, column};
  wrap_pending_ = false;
}

CharCode Screen::cell(int row, int column) const { return cells_[row - 1][column - 1].code; }

GreekForm Screen::greek_form(int row, int column) const {
  return cells_[row - 1][column - 1].greek;
}

int Screen::take_bells() { return std::exchange(bells_, 0); }

std::string Screen::row_text(int row) const {
  std::string text;
  text.reserve(screen_columns);
  for (const Cell& cell : cells_[row - 1]) {
    text += static_cast<char>(cell.code == 0 ? blank : cell.code);
  }
  return text;
}

std::string Screen::text() const {
  std::string text;
  for (int row = 1; row <= screen_rows; ++row) {
    std::string line = row_text(row);
    // For an all-blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(static_cast<char>(blank)) + 1);
    text += line;
    text += '\n';
  }
  return text;
}

void Screen::write_char(CharCode code, GreekForm form, bool last_of_request) {
  // Even a bell triggers the pending scroll; a line feed then scrolls once more from row 24.
  if (wrap_pending_) {
    scroll();
    cursor_ = {scroll_area_last_row, 1};
    wrap_pending_ = false;
  }
  switch (code) {
    case control::bell:
      ++bells_;
      return;
    case control::tab: {
      // Column 78 gives 8 - 77 % 8 = 3 blanks, ending at column 80; as 80 is a multiple of 8, a
      // tab never runs over into the next row.
      const int blanks = tab_width - (cursor_.column - 1) % tab_width;  // 1..8
      for (int i = 1; i <= blanks; ++i) {
        put_printable(blank, GreekForm::none, last_of_request && i == blanks);
      }
      return;
    }
    case control::line_feed:
    case control::carriage_return:
      new_line();
      return;
    case control::home:
      cursor_ = {1, 1};
      return;
    case control::form_feed:
      clear();
      return;
    case control::cursor_right:
      // At column 80 of rows 24 and 25 the cursor stays put, since cursor moves never scroll.
      if (cursor_.column < screen_columns) {
        ++cursor_.column;
      } else if (!on_bottom_rows()) {
        cursor_ = {cursor_.row + 1, 1};
      }
      return;
    case control::cursor_left:
      if (cursor_.column > 1) {
        --cursor_.column;
      } else if (cursor_.row > 1) {
        cursor_ = {cursor_.row - 1, screen_columns};
      }
      return;
    case control::cursor_up:
      cursor_.row = std::max(cursor_.row - 1, 1);
      return;
    case control::cursor_down:
      if (!on_bottom_rows()) {
        ++cursor_.row;
      }
      return;
    default:
      put_printable(code, form, last_of_request);
  }
}

void Screen::put_printable(CharCode code, GreekForm form, bool last_of_request) {
  cells_[cursor_.row - 1][cursor_.column - 1] = {code, form};
  if (++cursor_.column <= screen_columns) {
    return;
  }
  // The row is full. Rows 1..23 move on at once; at the bottom the scroll
  // waits until another character of the same request, or of a later one, comes.
  if (!on_bottom_rows()) {
    cursor_ = {cursor_.row + 1, 1};
    return;
  }
  // From row 25 too the cursor goes back to row 24, where the scroll opens a blank row.
  cursor_ = {scroll_area_last_row, screen_columns};
  if (last_of_request) {
    wrap_pending_ = true;
  } else {
    scroll();
    cursor_.column = 1;
  }
}

void Screen::new_line() {
  if (on_bottom_rows()) {
    scroll();
    cursor_ = {scroll_area_last_row, 1};
  } else {
    cursor_ = {cursor_.row + 1, 1};
  }
}

void Screen::scroll() {
  // Rows 2..24 move to 1..23; a forward copy suits this overlap because the target starts before
  // the source. Row 25 is left out.
  std::copy(cells_.begin() + 1, cells_.begin() + scroll_area_last_row, cells_.begin());
  cells_[scroll_area_last_row - 1].fill(Cell{});
}

}  // namespace hmerologio::console
