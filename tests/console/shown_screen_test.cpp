// What a backend hands over to show the next screen: the changed span of each
// row and whether the cursor mark moved or changed its visibility.
#include "console/shown_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace hmerologio::console {
namespace {

// A screen with text in a few places, the cursor hidden at row 22, column 10.
Screen sample_screen() {
  Screen screen;
  screen.locate(1, 1);
  screen.write("OKTVBRIOS   1582");
  screen.locate(12, 30);
  screen.write("1  2  3  4 15 16");
  // The last cell of the screen: the rows above must not scroll when it is written, as the
  // cleared-screen case expects the other two texts still on rows 1 and 12.
  screen.locate(25, 80);
  screen.write("x");
  // Back to a fixed place after the writes, so a case that leaves the cursor elsewhere counts as a
  // moved mark.
  screen.locate(22, 10);
  return screen;
}

struct ChangeCase {
  const char* name;
  std::function<void(Screen&)> change;
  // The spans as row, first and last column, both inclusive, then whether the cursor mark changed.
  ScreenChanges expected;
};

// In a failure's message: the bytes GoogleTest would show hold pointers.
void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class ChangesBetween : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangesBetween, HandsOverWhatDiffers) {
  const Screen shown = sample_screen();
  Screen next = shown;
  GetParam().change(next);
  EXPECT_EQ(changes_between(shown, next), GetParam().expected);
}

const ChangeCase change_cases[] = {
    {"Nothing", [](Screen&) {}, {}},
    {"OneCell",
     [](Screen& s) {
       // The write leaves the cursor away from row 22, column 10, so the mark counts as changed
       // even while hidden.
       s.locate(3, 5);
       s.write("7");
     },
     {{{3, 5, 5}}, true}},
    {"ACellAtEachEndOfARow",
     [](Screen& s) {
       // A row gets a single span, so two cells at its ends take the 78 unchanged ones between
       // them along.
       s.locate(12, 1);
       s.write("a");
       s.locate(12, 80);
       s.write("b");
     },
     {{{12, 1, 80}}, true}},
    {"TheSameTextAgain",
     [](Screen& s) {
       s.locate(1, 1);
       s.write("OKTVBRIOS");
     },
     {{}, true}},
    {"TheTopAndTheBottomRow",
     [](Screen& s) {
       // Drawn bottom row first, yet the spans are expected from the top down.
       s.locate(25, 79);
       s.write("y");
       s.locate(1, 3);
       s.write("Z");
     },
     {{{1, 3, 3}, {25, 79, 79}}, true}},
    {"ACellsGreekFormAlone",
     [](Screen& s) {
       // The same letter already stands at row 1, column 1; only its form differs.
       const CharCode letter = 'O';
       const GreekForm form = GreekForm::capital;
       s.locate(1, 1);
       s.write(std::span(&letter, 1), std::span(&form, 1));
     },
     {{{1, 1, 1}}, true}},
    {"TheCursorMarkMovedAlone", [](Screen& s) { s.locate(23, 1); }, {{}, true}},
    {"TheCursorMarkShownAlone", [](Screen& s) { s.set_cursor_visible(true); }, {{}, true}},
    {"TheScreenCleared",
     [](Screen& s) {
       // Blank rows give no span; the 16 characters from column 30 end at 45. With the cursor put
       // back, the mark is unchanged.
       s.clear();
       s.locate(22, 10);
     },
     {{{1, 1, 16}, {12, 30, 45}, {25, 80, 80}}, false}},
};

INSTANTIATE_TEST_SUITE_P(Screens, ChangesBetween, ::testing::ValuesIn(change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShownScreen, HandsOverEverythingFirstAndWhenTheDisplayMayShowAnything) {
  ShownScreen shown;
  const Screen screen = sample_screen();
  EXPECT_EQ(shown.show(screen), whole_screen());
  EXPECT_EQ(shown.show(screen), ScreenChanges{});
  shown.show_everything_next();
  EXPECT_EQ(shown.show(screen), whole_screen());
  EXPECT_EQ(shown.screen(), screen);
}

TEST(ShownScreen, TheWholeScreenIsEveryRowAndTheCursorMark) {
  const ScreenChanges whole = whole_screen();
  // Fatal on a mismatch, since the loop indexes one span per row.
  ASSERT_EQ(whole.spans.size(), static_cast<std::size_t>(screen_rows));
  for (int row = 1; row <= screen_rows; ++row) {
    EXPECT_EQ(whole.spans[row - 1], (ChangedSpan{row, 1, screen_columns}));
  }
  EXPECT_TRUE(whole.cursor_mark);
}

}  // namespace
}  // namespace hmerologio::console
