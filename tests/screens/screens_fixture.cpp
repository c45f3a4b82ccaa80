#include "tests/screens/screens_fixture.h"

#include <algorithm>
#include <stdexcept>

namespace hmerologio::testing {

void RecordingTerminal::present(const console::Screen& screen) {
  shown_.push_back(screen.text());
  script_.present(screen);
}

std::string ScreensFixture::row(int number) const {
  std::string text = screen.row_text(number);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string whole_screen(std::string_view rows_from_top) {
  if (rows_from_top.starts_with('\n')) {
    rows_from_top.remove_prefix(1);
  }
  std::string text(rows_from_top);
  const auto rows = std::count(text.begin(), text.end(), '\n');
  if (rows > console::screen_rows) {
    throw std::invalid_argument("an expected screen has more than 25 rows");
  }
  text.append(static_cast<std::size_t>(console::screen_rows - rows), '\n');
  return text;
}

}  // namespace hmerologio::testing
