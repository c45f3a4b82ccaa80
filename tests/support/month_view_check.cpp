/*
 * Turns a screen model into rows of text and compares them, top to bottom, with what a given month
 * should show, answering with a description of the fault or an empty string. Month lengths,
 * weekdays and the calendar offset are derived from Julian day numbers by the oracle functions.
 * The checks run in stages: the headings, then the grid, then the rows beneath it. A later stage
 * starts only while the fault text is still empty, because the end of the grid, which places the
 * blank rows after it, is known only once the grid has been read successfully.
 */
#include "tests/support/month_view_check.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "screens/month_names.h"
#include "tests/support/calendar_oracle.h"

namespace hmerologio::testing {
namespace {

constexpr std::string_view weekday_heading_row = "                            Ky De Tr Te Pe Pa Sa";
constexpr std::string_view pre_reform_row = "H GrhgorianH metarrYumish den eIxe gInei akOmh";
constexpr std::string_view offset_caption =
    "HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN ";
constexpr int julian_grid_first_row = 3;
constexpr int gregorian_grid_first_row = 12;
// A month of 31 days that starts in the last column needs six rows: 1 + 4 * 7 + 2. The separator
// then falls at the latest on row 3 + 6 = 9 or 12 + 6 = 18, just above the fixed rows 10 and 19.
constexpr int longest_grid_rows = 6;

using oracle::julian_day_number_of_gregorian;
using oracle::julian_day_number_of_julian;
using oracle::weekday_of_julian_day_number;

Month next(Month m) { return m.month == 12 ? Month{m.year + 1, 1} : Month{m.year, m.month + 1}; }

// Counting from one 1st to the next needs no leap year rule here: February 1700 gives 29 days,
// while gregorian_length gives 28.
int julian_length(Month m) {
  const Month n = next(m);
  return static_cast<int>(julian_day_number_of_julian(n.year, n.month, 1) -
                          julian_day_number_of_julian(m.year, m.month, 1));
}

int gregorian_length(Month m) {
  const Month n = next(m);
  return static_cast<int>(julian_day_number_of_gregorian(n.year, n.month, 1) -
                          julian_day_number_of_gregorian(m.year, m.month, 1));
}

bool is_reform(Month m) { return m.year == 1582 && m.month == 10; }

// A day the grid should show, with the weekday it fell on.
struct ExpectedDay {
  int day;
  int weekday;
};

// Days first..last of a month whose 1st has the given Julian day number.
void append_days(std::vector<ExpectedDay>& days, long number_of_the_1st, int first, int last) {
  for (int day = first; day <= last; ++day) {
    // The 1st is its own starting point, hence the minus 1: the 15th lies 14 days after it.
    days.push_back({day, weekday_of_julian_day_number(number_of_the_1st + day - 1)});
  }
}

std::vector<ExpectedDay> julian_days(Month m) {
  std::vector<ExpectedDay> days;
  append_days(days, julian_day_number_of_julian(m.year, m.month, 1), 1, julian_length(m));
  return days;
}

// In the reform month days 1 to 4 were Julian days; days 5 to 14 never happened.
std::vector<ExpectedDay> gregorian_days(Month m) {
  std::vector<ExpectedDay> days;
  const long gregorian_1st = julian_day_number_of_gregorian(m.year, m.month, 1);
  if (is_reform(m)) {
    append_days(days, julian_day_number_of_julian(m.year, m.month, 1), 1, 4);
    // The numbers count from the 1st a Gregorian October would have had, so the 15th gets its true
    // weekday. The month has 4 + 17 = 21 days, and since Thursday the 4th is followed by Friday
    // the 15th, its cells still adjoin as read_grid_row demands.
    append_days(days, gregorian_1st, 15, gregorian_length(m));
  } else {
    append_days(days, gregorian_1st, 1, gregorian_length(m));
  }
  return days;
}

int calendar_offset_of(Month m) {
  constexpr int a_day_after_the_reform = 15;
  // The same date has a higher day number in the Julian calendar by the offset: 15 October 1582 is
  // 2299171 as a Julian date and 2299161 as a Gregorian one, which gives 10.
  return static_cast<int>(julian_day_number_of_julian(m.year, m.month, a_day_after_the_reform) -
                          julian_day_number_of_gregorian(m.year, m.month, a_day_after_the_reform));
}

std::string heading(Month m, std::string_view calendar_name) {
  char year_digits[8];
  std::snprintf(year_digits, sizeof year_digits, "%04d", m.year);
  // Nothing is put between name and year, so a space there has to come from the name itself. The
  // year is padded to four digits, 800 becoming 0800.
  return std::string(screens::month_names[m.month]) + year_digits + " " +
         std::string(calendar_name);
}

// A day as the screen shows it: its number, the weekday of its cell and the
// cell's place counted from the Sunday cell of the grid's first row.
struct DayCell {
  int day;
  int weekday;
  int position;
};

// The rows point into this object's own text_, so text_ must not change after construction, and a
// copy's rows would still refer to the text of the reader it was copied from.
class ScreenReader {
 public:
  // The cells are read once; the rows are views into them, trailing blanks cut.
  explicit ScreenReader(const console::Screen& screen) {
    constexpr auto width = static_cast<std::size_t>(console::screen_columns);
    text_.assign(width * console::screen_rows, ' ');
    for (int number = 1; number <= console::screen_rows; ++number) {
      const std::size_t start = width * static_cast<std::size_t>(number - 1);
      std::size_t length = 0;
      for (int column = 1; column <= console::screen_columns; ++column) {
        const console::CharCode code = screen.cell(number, column);
        // A cell holding code 0 counts as blank, just like a space, and so does not lengthen the
        // row.
        if (code != 0 && code != ' ') {
          text_[start + static_cast<std::size_t>(column - 1)] = static_cast<char>(code);
          length = static_cast<std::size_t>(column);
        }
      }
      rows_[static_cast<std::size_t>(number)] = std::string_view(text_).substr(start, length);
    }
  }

  // Row 1..25 without its trailing blanks.
  std::string_view row(int number) const { return rows_[static_cast<std::size_t>(number)]; }

  // Reads a grid from its first row down to the separator line under it; the
  // first fault found, or the empty text. On success last_row is the grid's last row.
  std::string check_grid(int first_row, const std::vector<ExpectedDay>& days, int& last_row) const {
    std::vector<DayCell> cells;
    int grid_row = first_row;
    // The separator is looked for before the row limit is tested, so a grid of exactly six rows
    // still passes.
    for (; row(grid_row) != hyphens_78; ++grid_row) {
      if (grid_row >= first_row + longest_grid_rows) {
        return "no separator line within six rows of row " + std::to_string(first_row);
      }
      if (std::string fault = read_grid_row(grid_row, first_row, cells); !fault.empty()) {
        return fault;
      }
    }
    last_row = grid_row - 1;
    // Equal counts must be established first: the loop below uses one index for both lists.
    if (cells.size() != days.size()) {
      return "grid from row " + std::to_string(first_row) + " shows " +
             std::to_string(cells.size()) + " days, not " + std::to_string(days.size());
    }
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (cells[i].day != days[i].day || cells[i].weekday != days[i].weekday) {
        return "day " + std::to_string(days[i].day) + " should be at weekday " +
               std::to_string(days[i].weekday) + ", found day " + std::to_string(cells[i].day) +
               " at weekday " + std::to_string(cells[i].weekday);
      }
    }
    return "";
  }

 private:
  // The day cell of a weekday starts here, under the first letter of its name.
  static std::size_t cell_index(int weekday) { return static_cast<std::size_t>(3 * weekday + 25); }
  static bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

  // Appends the row's days; every column outside the day cells must be blank,
  // and the cells must follow each other without a gap from the grid's first day.
  std::string read_grid_row(int row, int first_row, std::vector<DayCell>& cells) const {
    std::string outside(rows_[static_cast<std::size_t>(row)]);
    // The row was cut after its last character, so it is widened again before the cells are
    // indexed; otherwise a short last week would be read past its end.
    outside.resize(console::screen_columns, ' ');
    for (int weekday = 1; weekday <= 7; ++weekday) {
      const char tens = outside[cell_index(weekday)];
      const char units = outside[cell_index(weekday) + 1];
      // Blanking each cell once it is read leaves only stray text in the copy for the test after
      // the loop.
      outside[cell_index(weekday)] = outside[cell_index(weekday) + 1] = ' ';
      if (tens == ' ' && units == ' ') {
        continue;
      }
      // Numbers are right-aligned: a lone digit must stand in the units place, and a digit
      // followed by a blank is a fault.
      if (!is_digit(units) || (tens != ' ' && !is_digit(tens))) {
        return "row " + std::to_string(row) + " has a cell that is not a day at weekday " +
               std::to_string(weekday);
      }
      // Positions run on across rows: Saturday of the first row is 7 and Sunday of the second is 7
      // + 1 = 8, so one comparison finds gaps both within a week and between weeks.
      const int position = (row - first_row) * 7 + weekday;
      if (cells.empty() && row != first_row) {
        return "the grid's first day is not on row " + std::to_string(first_row);
      }
      if (!cells.empty() && position != cells.back().position + 1) {
        return "row " + std::to_string(row) + " leaves a gap before weekday " +
               std::to_string(weekday);
      }
      const int day = (tens == ' ' ? 0 : (tens - '0') * 10) + (units - '0');
      cells.push_back({day, weekday, position});
    }
    if (outside.find_first_not_of(' ') != std::string::npos) {
      return "row " + std::to_string(row) + " has text outside the day cells";
    }
    return "";
  }

  std::string text_;
  std::array<std::string_view, console::screen_rows + 1> rows_;
};

// An empty range, with from greater than to, has no fault. That happens below a six-row grid,
// where the separator already fills the last row before the fixed ones.
std::string check_blank_rows(const ScreenReader& reader, int from, int to) {
  for (int row = from; row <= to; ++row) {
    if (!reader.row(row).empty()) {
      return "row " + std::to_string(row) + " should be blank: " + std::string(reader.row(row));
    }
  }
  return "";
}

// The comparison is exact, but trailing blanks are already cut from the row, so an expected text
// that ends in a blank could never match.
std::string row_fault(const ScreenReader& reader, int row, std::string_view expected) {
  if (reader.row(row) == expected) {
    return "";
  }
  return "row " + std::to_string(row) + " is \"" + std::string(reader.row(row)) + "\"";
}

// Row 10 up to September 1582.
std::string check_pre_reform_rows(const ScreenReader& reader) {
  return row_fault(reader, 10, pre_reform_row);
}

// Rows 10 to 19 from October 1582 on.
std::string check_gregorian_rows(const ScreenReader& reader, Month m) {
  // If both rows are wrong, their two messages are joined into one text.
  std::string fault = row_fault(reader, 10, heading(m, "GRHGORIANOY HMEROLOGIOY")) +
                      row_fault(reader, 11, weekday_heading_row);
  int last_row = 0;
  if (fault.empty()) {
    fault = reader.check_grid(gregorian_grid_first_row, gregorian_days(m), last_row);
  }
  if (fault.empty()) {
    // The separator stands on last_row + 1, so the blank rows begin one further down: a grid
    // ending on row 16 leaves only row 18 to check.
    fault =
        check_blank_rows(reader, last_row + 2, 18) +
        row_fault(reader, 19, std::string(offset_caption) + std::to_string(calendar_offset_of(m)));
  }
  return fault;
}

}  // namespace

std::string month_view_fault(const console::Screen& screen, Month m) {
  const ScreenReader reader(screen);
  std::string fault = row_fault(reader, 1, heading(m, "IOYLIANOY HMEROLOGIOY")) +
                      row_fault(reader, 2, weekday_heading_row);
  int last_row = 0;
  if (fault.empty()) {
    fault = reader.check_grid(julian_grid_first_row, julian_days(m), last_row);
  }
  if (fault.empty()) {
    // Row 9 is the last that must be blank in either form of the view; from row 10 on, the month
    // decides between the Gregorian block and the single message.
    fault = check_blank_rows(reader, last_row + 2, 9) + (shows_gregorian_block(m)
                                                             ? check_gregorian_rows(reader, m)
                                                             : check_pre_reform_rows(reader));
  }
  return fault;
}

std::string blank_rows_fault(const console::Screen& screen, int from, int to) {
  // The temporary reader lives until the call has returned, and the result owns its text, so
  // nothing refers to the reader's rows afterwards.
  return check_blank_rows(ScreenReader(screen), from, to);
}

}  // namespace hmerologio::testing
