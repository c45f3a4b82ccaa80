/*
 * Trims a screen row for comparison; a blank row becomes empty because npos + 1 wraps to 0.
 */
#include "tests/screens/screens_fixture.h"

namespace hmerologio::testing {

std::string ScreensFixture::row(int number) const {
  std::string text = screen.row_text(number);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace hmerologio::testing
