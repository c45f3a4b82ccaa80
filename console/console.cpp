/*
 * Turns text, echoed keys and tabs into character codes on the screen model, and keys from the
 * terminal port into edited lines or single keys. The program's own texts first get their letter
 * forms in write_own_text; these and the echo then pass through write, which also moves the
 * screen's bells into the tone queue. Drawing changes only the model: here the terminal is handed
 * the screen and its named regions just before a wait for a key. A break request leaves as a
 * BreakKeyPressed exception from text printing and key reading, so those calls may not return.
 */
#include "console/console.h"

#include <algorithm>
#include <cstdlib>

#include "console/greek_lettering.h"
#include "console/line_items.h"
#include "console/tone_queue.h"

namespace hmerologio::console {
namespace {

// What an extended key adds to a line: code 0, shown as a blank cell.
constexpr CharCode extended_key_in_line = 0;

// Erasing one cell: cursor left, a blank over the character, cursor left again.
constexpr CharCode erase_one_cell[] = {control::cursor_left, blank, control::cursor_left};

constexpr int year_text_length = 4;
// The bias puts the leading zeros there: year 1 becomes 10001, whose last four characters are
// "0001".
constexpr int year_text_bias = 10000;

bool is_escape(const Key& key) { return is_ordinary_key(key, key_code::escape); }
bool erases_one(const Key& key) {
  return key.extended ? key.scan_code == scan_code::left : key.code == key_code::backspace;
}

// A whole number as the console writes it: "-" or a blank, then the digits.
std::string number_text(long long value) {
  std::string text(1, value < 0 ? '-' : ' ');
  return text.append(std::to_string(std::llabs(value)));
}

}  // namespace

KeyText key_text(const Key& key) {
  if (key.extended) {
    // The braces build a string of two characters whose first is code 0; its length, not a
    // terminator, tells an extended key from an ordinary one.
    return KeyText{static_cast<char>(0), static_cast<char>(key.scan_code)};
  }
  return KeyText(1, static_cast<char>(key.code));
}

std::string year_text(int year) {
  const std::string text = number_text(static_cast<long long>(year) + year_text_bias);
  return text.substr(text.size() - year_text_length);
}

// The three objects are held by reference and must outlive the console.
Console::Console(Screen& screen, ToneQueue& tones, TerminalPort& terminal)
    : screen_(screen), tones_(tones), terminal_(terminal) {}

void Console::clear_screen() {
  screen_.clear();
  regions_.start_drawing();
}

void Console::locate(int row, int column) { screen_.locate(row, column); }

void Console::print_text(std::string_view text, std::string_view latin) {
  print_fitted_text(text, latin);
}

void Console::print_text_as(RegionKind kind, std::string_view text, std::string_view latin) {
  // The start comes from the print itself, since a text that does not fit moves to a new row
  // first.
  const Position first = print_fitted_text(text, latin);
  if (text.empty()) {
    return;  // it went on no cell
  }
  // A text longer than a row is cut to its first row here: 100 characters from column 1 give last
  // column 80.
  const int last_column =
      std::min(first.column + static_cast<int>(text.size()) - 1, screen_columns);
  name_region(region(kind, {first.row, first.row, first.column, last_column}));
}

// Where the text's first cell went.
Position Console::print_fitted_text(std::string_view text, std::string_view latin) {
  end_if_break_requested();
  const int length = static_cast<int>(text.size());
  // From column 75 a text of 6 ends in column 80 and stays; one of 7 starts a new row.
  if (screen_.cursor().column + length - 1 > screen_columns && length <= screen_columns) {
    print_newline();
  }
  const Position first = screen_.cursor();
  write_own_text(text, latin);
  return first;
}

void Console::print_newline() {
  constexpr CharCode newline[] = {control::carriage_return};
  screen_.write(newline);
}

void Console::print_tab(int n) {
  constexpr int max_tab = 255;
  // Counted from 0 so that the remainder wraps by rows: n = 81 gives t = 80 and column 1. An n
  // outside 1 to 256 also gives column 1.
  int t = n - 1;
  if (t < 0 || t > max_tab) {
    t = 0;
  }
  const int target = t % screen_columns + 1;
  if (target < screen_.cursor().column) {
    print_newline();
  }
  // The cursor is read again because the new row may have moved it.
  const int blanks = target - screen_.cursor().column;
  if (blanks > 0) {
    const std::string spaces(static_cast<std::size_t>(blanks), static_cast<char>(blank));
    write(char_codes(spaces));
  }
}

void Console::print_number_2(int value) {
  constexpr int largest_two_digit = 99;
  constexpr std::size_t field_width = 2;
  std::string text = std::to_string(value);
  if (value >= 0 && value <= largest_two_digit) {
    text.insert(text.begin(), field_width - text.size(), ' ');
  } else {
    // Negative values take this form too: -5 gives "%-5 ".
    text = std::string("%").append(text).append(" ");
  }
  print_text(text);
}

void Console::beep() { tones_.beep(); }

std::string Console::input_line(std::string_view prompt, QuestionMark question_mark,
                                std::string_view latin) {
  write_own_text(prompt, latin);
  if (question_mark == QuestionMark::yes) {
    write(char_codes("?"));
    write(char_codes(" "));
  }
  std::string line;
  screen_.set_cursor_visible(true);
  const int first_row = screen_.cursor().row;
  for (;;) {
    // Named again on every turn, so that the region keeps up with the cursor's row.
    name_region(region(RegionKind::prompt, whole_rows(first_row, screen_.cursor().row)));
    const Key key = wait_for_line_key();
    if (is_enter(key)) {
      break;
    }
    // The editing keys are tested before the length, so a full line can still be corrected; other
    // keys are then dropped without an echo.
    if (erases_one(key)) {
      erase_last(line);
    } else if (is_escape(key)) {
      while (!line.empty()) {
        erase_last(line);
      }
    } else if (line.size() < max_line_length) {
      const CharCode code = key.extended ? extended_key_in_line : key.code;
      line.push_back(static_cast<char>(code));
      const CharCode echo[] = {code};
      write(echo);
    }
  }
  screen_.set_cursor_visible(false);
  print_newline();
  return line;
}

float Console::input_number(std::string_view prompt, QuestionMark question_mark) {
  return numeric_item(input_line(prompt, question_mark));
}

std::string Console::input_text(std::string_view prompt, QuestionMark question_mark,
                                std::string_view latin) {
  return text_item(input_line(prompt, question_mark, latin));
}

KeyText Console::poll_key() {
  const std::optional<Key> key = take_polled_key();
  return key ? key_text(*key) : KeyText{};
}

// The key half of poll_key: a waiting key ends the program when the stop
// request is set.
std::optional<Key> Console::take_polled_key() {
  const std::optional<Key> key = terminal_.take_key();
  if (key) {
    end_if_break_requested();
  }
  return key;
}

// Once the keys already pending are dropped none waits: the first look for a
// key comes after the wait.
Key Console::wait_for_fresh_key() {
  while (take_polled_key()) {
  }
  for (;;) {
    // Presented before each wait, so that the user sees what was drawn; the loop covers a wait
    // that ends without a key.
    terminal_.present(screen_, regions_);
    // The break key need not end this wait, since take_polled_key looks at the request only after
    // taking a key.
    terminal_.wait_for_key(BreakWakes::no);
    if (const std::optional<Key> key = take_polled_key()) {
      return *key;
    }
  }
}

Key Console::wait_for_line_key() {
  for (;;) {
    // Looked at after the take, so that a key typed after the break key is
    // dropped with the rest instead of being echoed.
    const std::optional<Key> key = terminal_.take_key();
    end_if_break_requested();
    if (key) {
      return *key;
    }
    // Reached only when no key waits, so keys typed ahead are taken without presenting the screen
    // between them.
    terminal_.present(screen_, regions_);
    terminal_.wait_for_key(BreakWakes::yes);
  }
}

void Console::erase_last(std::string& line) {
  // An empty line erases nothing, which keeps the prompt's cells intact.
  if (line.empty()) {
    return;
  }
  line.pop_back();
  write(erase_one_cell);
}

void Console::write(std::span<const CharCode> request, std::span<const GreekForm> forms) {
  screen_.write(request, forms);
  for (int bells = screen_.take_bells(); bells > 0; --bells) {
    tones_.beep();
  }
}

void Console::write_own_text(std::string_view text, std::string_view latin) {
  write(char_codes(text), forms_of_own_text(text, lettering_ == Lettering::greek, latin));
}

void Console::end_if_break_requested() {
  if (terminal_.break_requested()) {
    // Cleared before the throw, so that the same request is not found a second time.
    terminal_.clear_break_and_drop_keys();
    throw BreakKeyPressed{};
  }
}

}  // namespace hmerologio::console
