// The screen model and the output operations, stated in the screen's own terms:
// where the cursor stands and what the cells hold after each operation.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/console_fakes.h"

namespace hmerologio::console {
namespace {

using testing::ConsoleFixture;
using Pos = Position;

// Rows and columns count from 1 as on the screen, while substr counts from 0, hence the shift by
// one.
std::string text_of(const Screen& screen, int row, int first_column, int length) {
  return screen.row_text(row).substr(first_column - 1, length);
}

// The parentheses matter: braces would choose the constructor that takes a list of characters. The
// length must not be negative, as it would convert to a huge size.
std::string letters(int length, char letter = 'x') { return std::string(length, letter); }

class ScreenOutput : public ::testing::Test, protected ConsoleFixture {
 protected:
  // Marks column 1 of rows 1 to 25 with A to Y, so that scrolls can be counted: B in the top row
  // means one, C means two, and Y in row 25 means that row did not move. It leaves the cursor on
  // row 25, so tests place it again afterwards.
  void fill_every_row() {
    for (int row = 1; row <= screen_rows; ++row) {
      console.locate(row, 1);
      console.print_text(std::string(1, static_cast<char>('A' + row - 1)));
    }
  }
};

struct TextCase {
  const char* name;
  Pos start;
  int length;
  Pos first_cell;  // where the text's first character lands
  Pos cursor;      // where the cursor stands afterwards
};

// A text of up to 80 characters that does not fit between the cursor and column 80 starts on the
// next row. At column 47 there are 34 cells left, so 78 characters move to row 3. A text of 81
// fits no row and is written where the cursor stands: 34 cells on row 2, 47 on row 3, cursor at
// column 48.
TEST_F(ScreenOutput, PrintTextFollowsTheWrapBeforeRule) {
  const TextCase cases[] = {
      {"78 characters stay on the row", {1, 1}, 78, {1, 1}, {1, 79}},
      {"79 characters end at column 80 without a wrap", {1, 1}, 79, {1, 1}, {1, 80}},
      {"80 characters fill the row and move on", {5, 1}, 80, {5, 1}, {6, 1}},
      {"80 characters on row 23 move to row 24", {23, 1}, 80, {23, 1}, {24, 1}},
      {"one character fits into column 80", {3, 80}, 1, {3, 80}, {4, 1}},
      {"two characters at column 80 start on the next row", {3, 80}, 2, {4, 1}, {4, 3}},
      {"78 characters at column 47 start on the next row", {2, 47}, 78, {3, 1}, {3, 79}},
      {"80 characters at column 2 start on the next row and fill it", {2, 2}, 80, {3, 1}, {4, 1}},
      {"80 characters at column 80 start on the next row", {6, 80}, 80, {7, 1}, {8, 1}},
      {"a text longer than 80 is never moved", {2, 47}, 81, {2, 47}, {3, 48}},
      {"an empty text moves nothing", {7, 12}, 0, {7, 12}, {7, 12}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear_screen();
    console.locate(c.start.row, c.start.column);
    console.print_text(letters(c.length));
    EXPECT_EQ(screen.cursor(), c.cursor);
    // An empty text has no first character to look for.
    if (c.length > 0) {
      EXPECT_EQ(screen.cell(c.first_cell.row, c.first_cell.column), 'x');
    }
    // A text moved to the next row must leave nothing behind at the place it started from.
    if (c.first_cell != c.start) {
      EXPECT_EQ(screen.cell(c.start.row, c.start.column), blank);
    }
  }
}

TEST_F(ScreenOutput, NewlineAfterAFullRowLeavesTheNextRowBlank) {
  // The eightieth character already moves the cursor to row 2, so the newline goes on to row 3 and
  // y lands there.
  console.print_text(letters(80));
  console.print_newline();
  console.print_text("y");
  EXPECT_EQ(screen.text().substr(0, 84), letters(80) + "\n\ny\n");
}

struct TabCase {
  int from_column;
  int n;
  Pos cursor;
};

// Rows 5 and 6 start full of 'o'; the cursor stands on row 5 after '#'s up to
// the column before from_column. The blanks print_tab writes show as the gap
// between the text before them and the 'o's they overwrite.
TEST_F(ScreenOutput, PrintTabWritesBlanksToTheDesignatedColumn) {
  // Columns above 80 count on in rows of 80: 100 gives 20, and 256 gives 16 after taking off three
  // times 80, while 80 itself stays. The values 0, -3 and 257 give column 1.
  const TabCase cases[] = {
      {49, 29, {6, 29}},  // left of the cursor: a new row first
      {29, 29, {5, 29}},  // at the cursor: nothing
      {1, 0, {5, 1}},    {1, 257, {5, 1}},  {1, -3, {5, 1}},   {1, 81, {5, 1}},
      {1, 100, {5, 20}}, {1, 256, {5, 16}}, {10, 80, {5, 80}},
  };
  // Builds an expected row from three runs that together fill 80 columns; the blanks must be
  // exactly those print_tab wrote.
  const auto row_of = [](int hashes, int blanks) {
    return letters(hashes, '#') + letters(blanks, ' ') +
           letters(screen_columns - hashes - blanks, 'o');
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "print_tab(" << c.n << ") from column " << c.from_column);
    // Both rows are refilled for each case, since the blanks of the case before would otherwise be
    // counted again.
    for (int row : {5, 6}) {
      console.locate(row, 1);
      console.print_text(letters(screen_columns, 'o'));
    }
    console.locate(5, 1);
    console.print_text(letters(c.from_column - 1, '#'));
    console.print_tab(c.n);
    EXPECT_EQ(screen.cursor(), c.cursor);
    const bool new_row = c.cursor.row == 6;
    // From column 49 to 29 the tab leaves row 5 alone and writes 28 blanks on row 6. From column 1
    // with 100 it stays on row 5 and writes 19.
    const int blanks_on_row_5 = new_row ? 0 : c.cursor.column - c.from_column;
    EXPECT_EQ(screen.row_text(5), row_of(c.from_column - 1, blanks_on_row_5));
    EXPECT_EQ(screen.row_text(6), row_of(0, new_row ? c.cursor.column - 1 : 0));
  }
}

TEST_F(ScreenOutput, PrintTabOverwritesWithBlanks) {
  console.print_text(letters(10));
  console.locate(1, 3);
  // Blanks replace columns 3 to 7; column 8 is where the cursor stops, so its x survives.
  console.print_tab(8);
  EXPECT_EQ(text_of(screen, 1, 1, 10), "xx     xxx");
}

TEST_F(ScreenOutput, NumbersAndYears) {
  // The field is two wide and right-aligned. A value outside 0 to 99 comes out with a percent sign
  // in front and a blank behind, as -1 does although it has only two characters.
  const std::pair<int, std::string> numbers[] = {{7, " 7"},    {10, "10"},    {31, "31"},
                                                 {0, " 0"},    {99, "99"},    {100, "%100 "},
                                                 {-1, "%-1 "}, {-10, "%-10 "}};
  for (const auto& [value, text] : numbers) {
    console.clear_screen();
    console.print_number_2(value);
    EXPECT_EQ(text_of(screen, 1, 1, 6), text + letters(6 - static_cast<int>(text.size()), ' '))
        << value;
    // A trailing blank looks the same as an untouched cell, so only the cursor proves it was
    // written: 100 gives five characters and column 6.
    EXPECT_EQ(screen.cursor().column, static_cast<int>(text.size()) + 1) << value;
  }
  // Years are filled up with zeros to four digits.
  EXPECT_EQ(year_text(1), "0001");
  EXPECT_EQ(year_text(33), "0033");
  EXPECT_EQ(year_text(1582), "1582");
  EXPECT_EQ(year_text(2599), "2599");
}

TEST_F(ScreenOutput, NumberField2IsSubjectToTheWrapBeforeRule) {
  console.locate(4, 80);
  // Two characters do not fit into column 80, so the field moves to row 5 whole and is not split.
  console.print_number_2(12);
  EXPECT_EQ(text_of(screen, 5, 1, 2), "12");
}

TEST_F(ScreenOutput, NewlineOnTheBottomRowsScrollsRowsOneTo24AndKeepsRow25) {
  // A newline from row 25 does the same as one from row 24: rows 1 to 24 move up by one, the
  // cursor goes to row 24, and row 25 keeps its text.
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    fill_every_row();
    console.locate(row, 5);
    console.print_newline();
    EXPECT_EQ(screen.cursor(), (Pos{24, 1}));
    EXPECT_EQ(screen.cell(1, 1), 'B');
    EXPECT_EQ(screen.cell(23, 1), 'X');
    EXPECT_EQ(screen.cell(24, 1), blank);
    EXPECT_EQ(screen.cell(25, 1), 'Y');
  }
}

TEST_F(ScreenOutput, TextEndingInColumn80OfRow24WaitsToScroll) {
  fill_every_row();
  console.locate(24, 71);
  console.print_text(letters(10, 'z'));
  // The row is full but the scroll is put off. Until the next character the cursor still reports
  // column 80, so wrap_pending is what tells this state from a cursor merely placed there.
  EXPECT_TRUE(screen.wrap_pending());
  EXPECT_EQ(screen.cursor(), (Pos{24, 80}));
  EXPECT_EQ(screen.cell(1, 1), 'A') << "not scrolled yet";

  // This character first carries out the scroll owed, which lifts the ten letters to row 23, and
  // then takes column 1 of row 24.
  console.print_text("q");
  EXPECT_FALSE(screen.wrap_pending());
  EXPECT_EQ(screen.cell(1, 1), 'B');
  EXPECT_EQ(text_of(screen, 23, 71, 10), letters(10, 'z'));
  EXPECT_EQ(screen.cell(24, 1), 'q');
  EXPECT_EQ(screen.cursor(), (Pos{24, 2}));
}

TEST_F(ScreenOutput, NewlineWithAPendingWrapScrollsTwice) {
  fill_every_row();
  console.locate(24, 80);
  console.print_text("z");
  // The newline first settles the wrap that z left pending and then adds its own, so z goes from
  // row 24 to row 22.
  console.print_newline();
  EXPECT_EQ(screen.cell(1, 1), 'C');
  EXPECT_EQ(screen.cell(22, 80), 'z');
  EXPECT_EQ(screen.cursor(), (Pos{24, 1}));
}

TEST_F(ScreenOutput, TextRunningPastColumn80OfRow24ScrollsAtOnce) {
  fill_every_row();
  console.locate(24, 79);
  console.print_text("zz");  // at column 79 two characters still fit
  // Placing the cursor drops the wrap left pending by the second z. Otherwise p would scroll first
  // and land on row 24, column 1.
  console.locate(24, 80);
  // The wrap after p is settled within the same write because q follows, so exactly one scroll has
  // happened by the end.
  screen.write("pq");  // an echo or prompt, which has no wrap-before rule
  EXPECT_EQ(screen.cell(23, 80), 'p');
  EXPECT_EQ(screen.cell(24, 1), 'q');
  EXPECT_EQ(screen.cell(25, 1), 'Y');
  EXPECT_FALSE(screen.wrap_pending());
}

TEST_F(ScreenOutput, FullRow25ContinuesOnRow24) {
  fill_every_row();
  console.locate(25, 1);
  // The last letter fills column 80 of row 25, yet the cursor then reports row 24: text that goes
  // on from row 25 continues in the scrolling area.
  console.print_text(letters(80, 'r'));
  EXPECT_TRUE(screen.wrap_pending());
  EXPECT_EQ(screen.cursor(), (Pos{24, 80}));
  // The s scrolls rows 1 to 24 and takes row 24, leaving the full row 25 as it was.
  console.print_text("s");
  EXPECT_EQ(screen.cell(25, 80), 'r');
  EXPECT_EQ(screen.cell(24, 1), 's');
  EXPECT_EQ(screen.cell(1, 1), 'B');
}

TEST_F(ScreenOutput, ClearScreenBlanksRow25) {
  fill_every_row();
  console.locate(25, 80);
  // Filling the last cell leaves a wrap pending, so the clear has to drop that state as well as
  // the text.
  console.print_text("w");
  console.clear_screen();
  EXPECT_EQ(screen.text(), std::string(screen_rows, '\n'));
  EXPECT_EQ(screen.cursor(), (Pos{1, 1}));
  EXPECT_FALSE(screen.wrap_pending());
}

struct ControlCase {
  const char* name;
  CharCode code;
  Pos from;
  Pos cursor;
};

TEST_F(ScreenOutput, ControlCodesMoveTheCursor) {
  // Tab stops stand eight columns apart at 9, 17 and so on, so columns 9 and 12 both lead to 17.
  // Cursor right and down stay put where they would leave row 24 or 25, and left at column 1 goes
  // to column 80 of the row above, except in the top corner.
  const ControlCase cases[] = {
      {"tab from column 1", control::tab, {3, 1}, {3, 9}},
      {"tab from column 9", control::tab, {3, 9}, {3, 17}},
      {"tab from column 12", control::tab, {3, 12}, {3, 17}},
      {"tab from column 80 wraps", control::tab, {3, 80}, {4, 1}},
      {"line feed", control::line_feed, {3, 40}, {4, 1}},
      {"carriage return", control::carriage_return, {3, 40}, {4, 1}},
      {"home", control::home, {17, 33}, {1, 1}},
      {"right", control::cursor_right, {3, 40}, {3, 41}},
      {"right from column 80", control::cursor_right, {3, 80}, {4, 1}},
      {"right from column 80 of row 24 stays", control::cursor_right, {24, 80}, {24, 80}},
      {"right from column 80 of row 25 stays", control::cursor_right, {25, 80}, {25, 80}},
      {"left", control::cursor_left, {3, 40}, {3, 39}},
      {"left from column 1", control::cursor_left, {3, 1}, {2, 80}},
      {"left at the top corner stays", control::cursor_left, {1, 1}, {1, 1}},
      {"up", control::cursor_up, {3, 40}, {2, 40}},
      {"up on row 1 stays", control::cursor_up, {1, 40}, {1, 40}},
      {"down", control::cursor_down, {3, 40}, {4, 40}},
      {"down on row 24 stays", control::cursor_down, {24, 40}, {24, 40}},
      {"down on row 25 stays", control::cursor_down, {25, 40}, {25, 40}},
      {"bell", control::bell, {3, 40}, {3, 40}},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The row marks are needed in every case, as the A in the top row is the sign that nothing
    // scrolled.
    fill_every_row();
    console.locate(c.from.row, c.from.column);
    const CharCode request[] = {c.code};
    screen.write(request);
    EXPECT_EQ(screen.cursor(), c.cursor);
    EXPECT_EQ(screen.cell(1, 1), 'A') << "nothing scrolls";
  }
}

TEST_F(ScreenOutput, LineFeedOnRow25ScrollsTheScrollArea) {
  fill_every_row();
  console.locate(25, 40);
  // Unlike cursor down, which stays on row 25, a line feed there acts as a newline and scrolls the
  // rows above.
  screen.write("\n");
  EXPECT_EQ(screen.cursor(), (Pos{24, 1}));
  EXPECT_EQ(screen.cell(1, 1), 'B');
  EXPECT_EQ(screen.cell(25, 1), 'Y');
}

TEST_F(ScreenOutput, TabWritesBlanksAndFormFeedClears) {
  console.print_text(letters(20));
  console.locate(1, 3);
  screen.write("\t");
  // The tab overwrites columns 3 to 8 with blanks, six in all, and stops at column 9. Cursor right
  // would have passed over the letters and left them.
  EXPECT_EQ(text_of(screen, 1, 1, 10), "xx      xx");
  screen.write("\f");
  EXPECT_EQ(screen.text(), std::string(screen_rows, '\n'));
  EXPECT_EQ(screen.cursor(), (Pos{1, 1}));
}

TEST_F(ScreenOutput, OtherControlCodesAreGlyphs) {
  // Codes 8 and 27 edit the line during line entry, but written straight to the screen they fill a
  // cell like a letter. Four codes thus bring the cursor to column 5.
  const CharCode request[] = {3, 8, 27, 0};
  screen.write(request);
  EXPECT_EQ(screen.cell(1, 1), 3);
  EXPECT_EQ(screen.cell(1, 2), 8);
  EXPECT_EQ(screen.cell(1, 3), 27);
  EXPECT_EQ(screen.row_text(1)[3], ' ') << "code 0 reads as a blank";
  EXPECT_EQ(screen.cursor(), (Pos{1, 5}));
}

TEST_F(ScreenOutput, BellInATextQueuesATone) {
  console.print_text("a\ab");
  // The bell takes no cell, so a and b stand side by side.
  EXPECT_EQ(text_of(screen, 1, 1, 3), "ab ");
  EXPECT_EQ(tones_sounded(), 1);
}

// The Greek form of each cell travels with its code: written by a request,
// moved by a scroll, dropped by blanks, a clear or a plain write over it.
TEST(ScreenGreekForms, TravelWithTheirCodes) {
  Screen screen;
  screen.locate(24, 79);
  const CharCode codes[] = {'m', 'H', '\t', 'a'};
  // Forms pair with codes by index, so the tab needs an entry too, although its blanks do not keep
  // it.
  const GreekForm forms[] = {GreekForm::small, GreekForm::small_with_tonos, GreekForm::small,
                             GreekForm::small};
  screen.write(codes, forms);
  // 'm' and 'H' fill columns 79 and 80; the tab's blank scrolls them to row 23.
  EXPECT_EQ(screen.greek_form(23, 79), GreekForm::small);
  EXPECT_EQ(screen.greek_form(23, 80), GreekForm::small_with_tonos);
  EXPECT_EQ(screen.cell(23, 80), 'H');
  EXPECT_EQ(screen.greek_form(24, 1), GreekForm::none) << "a tab's blanks have no form";
  // The tab fills columns 1 to 8 of row 24, so the a and its form come to column 9.
  EXPECT_EQ(screen.greek_form(24, 9), GreekForm::small);
  EXPECT_EQ(screen.cell(24, 9), 'a');

  screen.locate(23, 80);
  // The code is the same as before, so only the form can show that the plain write replaced the
  // cell.
  screen.write("H");
  EXPECT_EQ(screen.greek_form(23, 80), GreekForm::none) << "a plain write shows its code";
  screen.clear();
  EXPECT_EQ(screen.greek_form(23, 79), GreekForm::none);
}

}  // namespace
}  // namespace hmerologio::console
