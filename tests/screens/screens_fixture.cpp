#include "tests/screens/screens_fixture.h"

#include "console/glyphs.h"

namespace hmerologio::testing {

void RecordingTerminal::present(const console::Screen& screen) {
  shown_.push_back(screen.text());
  shown_on_utf8_.push_back(utf8_screen_text(screen));
  script_.present(screen);
}

std::string ScreensFixture::row(int number) const {
  std::string text = screen.row_text(number);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string utf8_screen_text(const console::Screen& screen) {
  std::string text;
  for (int row = 1; row <= console::screen_rows; ++row) {
    std::u32string glyphs;
    for (int column = 1; column <= console::screen_columns; ++column) {
      glyphs += console::shown_glyph(screen, row, column, true);
    }
    glyphs.erase(glyphs.find_last_not_of(U' ') + 1);
    text += console::utf8_text(glyphs) + '\n';
  }
  return text;
}

}  // namespace hmerologio::testing
