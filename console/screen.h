// The 80x25 character screen as a model: cells, cursor, wrap-pending flag and
// the scroll area, with the character rules every output request follows.
//
// Coordinates are the screen's own: rows 1..25 from the top, columns 1..80 from
// the left. Only the terminal backend converts them to 0-based positions.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hmerologio::console {

// A character code 0..255, shown with the glyphs of code page 437.
using CharCode = std::uint8_t;

// How the letter in a cell reads in Greek script: the case and the mark (tonos
// or diaeresis) of the Greek letter that its Latin letter stands for. `none`
// shows the code itself; only Greek lettering writes the others.
enum class GreekForm : std::uint8_t {
  none,
  capital,
  small,
  capital_with_tonos,
  small_with_tonos,
  final_small_sigma,
  capital_with_diaeresis,
};

// The number of forms, for tables indexed by them.
inline constexpr std::size_t greek_form_count =
    static_cast<std::size_t>(GreekForm::capital_with_diaeresis) + 1;

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
// Rows 1..24 scroll; row 25 never moves.
inline constexpr int scroll_area_last_row = 24;

inline constexpr CharCode blank = ' ';
inline constexpr int tab_width = 8;

// The control codes the character rules act on; every other code is a glyph.
namespace control {
inline constexpr CharCode bell = 7;
inline constexpr CharCode tab = 9;
inline constexpr CharCode line_feed = 10;
inline constexpr CharCode home = 11;
inline constexpr CharCode form_feed = 12;
inline constexpr CharCode carriage_return = 13;
inline constexpr CharCode cursor_right = 28;
inline constexpr CharCode cursor_left = 29;
inline constexpr CharCode cursor_up = 30;
inline constexpr CharCode cursor_down = 31;
}  // namespace control

// A text's characters as the codes the screen holds, byte for byte.
inline std::span<const CharCode> char_codes(std::string_view text) {
  return {reinterpret_cast<const CharCode*>(text.data()), text.size()};
}

struct Position {
  int row;     // 1..25
  int column;  // 1..80
  friend bool operator==(const Position&, const Position&) = default;
};

// One cell: its code, and how its letter reads in Greek script.
struct Cell {
  CharCode code = blank;
  GreekForm greek = GreekForm::none;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  Screen();

  // Writes one output request: the characters in order, through the character
  // rules. Whether a character is the last of its request decides between an
  // immediate scroll and a pending wrap at the end of rows 24 and 25.
  // The forms, when given, are one per character of the request, and mark the
  // cells that the printable characters fill; without them every cell written
  // shows its code.
  void write(std::span<const CharCode> request, std::span<const GreekForm> forms = {});
  void write(std::string_view request);

  // All 25 rows blank, cursor at row 1, column 1, wrap pending cleared.
  void clear();
  // Requires row 1..25 and column 1..80. Clears wrap pending.
  void locate(int row, int column);

  CharCode cell(int row, int column) const;
  GreekForm greek_form(int row, int column) const;
  // The 80 cells of one row (1..25) as they are stored, without a copy.
  std::span<const Cell, screen_columns> row_cells(int row) const { return cells_[row - 1]; }
  Position cursor() const { return cursor_; }
  bool wrap_pending() const { return wrap_pending_; }

  // The cursor mark is hidden except while a line is being typed.
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible) { cursor_visible_ = visible; }

  // Bells written as code 7 since the last call; the console turns them into tones.
  int take_bells();

  // One row as its character codes, 80 of them; code 0 reads as a blank.
  std::string row_text(int row) const;
  // The 25 rows with trailing blanks removed, each followed by a newline.
  std::string text() const;

  // Cells (codes and forms), cursor, flags and bells alike.
  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  void write_char(CharCode code, GreekForm form, bool last_of_request);
  void put_printable(CharCode code, GreekForm form, bool last_of_request);
  void new_line();
  void scroll();
  bool on_bottom_rows() const { return cursor_.row >= scroll_area_last_row; }

  std::array<std::array<Cell, screen_columns>, screen_rows> cells_{};
  Position cursor_{1, 1};
  bool wrap_pending_ = false;
  bool cursor_visible_ = false;
  int bells_ = 0;
};

}  // namespace hmerologio::console
