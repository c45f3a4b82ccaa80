// Fuzzes the whole program: the screens' main loop over the real console and
// screen model, on the scripted terminal of the tests, with arbitrary key
// scripts of ordinary keys, extended keys, break presses and window resizes in
// any order. It checks every screen the program presents, that is, the screen
// after each key:
//   - the cursor stands inside the 80x25 screen, and row 25 stays blank;
//   - at every single-key wait the screen is a month view with its fixed rows
//     in place and its days under their weekdays (read back from the cells
//     against calendars computed another way), the navigation prompt below;
//   - the first screen is the title, whose contact line is exactly 80 long:
//     no text may run past column 80 onto the next row, so the wrap-before
//     rule must start it on a row of its own;
//   - while a line is typed, when every key of the script moves the echo only
//     forward and it has not scrolled the screen (the character rules let
//     typing draw anywhere otherwise): the title keeps its rows, the history screen has its 20
//     fixed rows, a rejection leaves its message alone above the prompts, and a month view stands
//     above the range-end lines.
// And it checks that the program ends only through the break key: when the
// script runs out, the user presses the break key (and at a single-key wait one
// more key), and the program must end there, at a wait for a key.
//
// The fuzz input is a list of batches, one per wait for a key: a count byte,
// then that many events, decoded as tests/fuzz/key_script.h says. The input
// running out ends the script.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"
#include "console/console.h"
#include "console/tone_queue.h"
#include "screens/main_loop.h"
#include "screens/month_names.h"
#include "tests/fuzz/key_script.h"
#include "tests/support/console_fakes.h"
#include "tests/support/expected_screens.h"
#include "tests/support/month_view_check.h"

namespace hmerologio::testing {
namespace {

using console::Screen;
using console::screen_columns;
using console::screen_rows;
using console::scroll_area_last_row;

// "email: " and these 73 characters make exactly 80.
constexpr std::string_view contact =
    "a.very.long.address.that.fills.the.title.row@calendar.example.org.invalid";
constexpr screens::TitleCredits credits = {"DokimastikH ekdosh", contact};
static_assert(std::string_view("email: ").size() + contact.size() == screen_columns);

constexpr std::string_view title_heading = "TO ELLHNIKo ALFaBHTO";
constexpr int title_heading_row = 3;
constexpr std::string_view month_prompt_start = "DVse to mHna";
constexpr int first_prompt_row = 21;
constexpr int history_rows = 20;

[[noreturn]] void broken(const std::string& invariant) {
  std::fprintf(stderr, "broken: %s\n", invariant.c_str());
  std::abort();
}

void require(bool holds, const std::string& invariant) {
  if (!holds) {
    broken(invariant);
  }
}

// The script from the fuzz input.
class ScriptReader {
 public:
  ScriptReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::vector<std::vector<ScriptEvent>> batches() {
    std::vector<std::vector<ScriptEvent>> batches;
    while (at_ < size_) {
      std::vector<ScriptEvent> batch;
      for (int count = next(); count > 0 && at_ < size_; --count) {
        key_script::add_events(
            next(), [this] { return next(); }, batch);
      }
      batches.push_back(std::move(batch));
    }
    return batches;
  }

 private:
  // 0 once the input has run out.
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A month view's Julian heading as it stands on row 1: the month its name
// names, and the four cells of its year, which typing may have changed.
struct MonthHeading {
  int month;
  std::string year;
};

std::optional<MonthHeading> month_heading(const std::string& first_row) {
  constexpr std::string_view julian_title = " IOYLIANOY HMEROLOGIOY";
  constexpr std::size_t name_length = 12;
  constexpr std::size_t year_length = 4;
  if (first_row.size() != name_length + year_length + julian_title.size() ||
      !first_row.ends_with(julian_title)) {
    return std::nullopt;
  }
  for (int month = 1; month <= calendar::months_per_year; ++month) {
    if (first_row.starts_with(screens::month_names[month])) {
      return MonthHeading{month, first_row.substr(name_length, year_length)};
    }
  }
  return std::nullopt;
}

// The month of a heading that the program drew, not typing: its year is four digits.
Month drawn_month(const MonthHeading& heading, const std::string& first_row) {
  require(heading.year.find_first_not_of("0123456789") == std::string::npos,
          "a month view's heading holds a four-digit year: " + first_row);
  return Month{std::stoi(heading.year), heading.month};
}

// Rows 20 to 23 of every golden month view: the navigation prompt's separator
// line and its three lines; and rows 21 to 23 after the range end.
const std::string navigation_prompt_view = whole_screen(expected::march_1924_view);
const std::string range_end_view = expected::after_range_end(expected::march_1924_view);
const std::string history_view = whole_screen(expected::history_screen);
constexpr int golden_separator_row = 20;

// Whether every key of the script moves a line's echo only forward. The
// character rules let Home, form feed, cursor left and cursor up draw anywhere,
// and erasing steps back a cell for every character typed, also for one that
// did not move the cursor (a bell). With forward moves only, the echo stays on
// and below its prompt's row, and once it has scrolled the screen the cursor
// stays on row 24 until the next screen is drawn.
bool echo_moves_only_forward(const std::vector<std::vector<ScriptEvent>>& batches) {
  namespace control = console::control;
  namespace key_code = console::key_code;
  constexpr CharCode backward[] = {key_code::backspace, key_code::escape,     control::home,
                                   control::form_feed,  control::cursor_left, control::cursor_up};
  for (const std::vector<ScriptEvent>& batch : batches) {
    for (const ScriptEvent& event : batch) {
      const Key& key = event.key;
      if (event.kind != ScriptEvent::Kind::key) {
        continue;
      }
      if (key.extended ? key.scan_code == console::scan_code::left
                       : std::ranges::find(backward, key.code) != std::end(backward)) {
        return false;
      }
    }
  }
  return true;
}

// Checks one screen as the program presents it before a wait for a key.
class ScreenChecker {
 public:
  explicit ScreenChecker(bool echo_moves_only_forward)
      : echo_moves_only_forward_(echo_moves_only_forward) {}

  // The screen and its text, Screen::text().
  void check(const Screen& screen, const std::string& text) {
    const auto [row, column] = screen.cursor();
    require(row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns,
            "the cursor stands inside rows 1..25 and columns 1..80");
    require(row_of(text, screen_rows).empty(), "row 25 stays blank");
    const std::string first_row = row_of(text, 1);
    const std::optional<MonthHeading> heading = month_heading(first_row);
    if (title_rows_.empty()) {
      // Nothing is typed before the first wait, so the title stands as drawn.
      require(row_of(text, title_heading_row) == title_heading, "the program opens with the title");
      check_title(text);
    } else if (!screen.cursor_visible()) {
      // The one single-key wait is the navigation prompt under a month view,
      // which the program has just drawn: no echo stands on it.
      require(heading.has_value(), "a single-key wait stands under a month view: " + first_row);
      check_month_view(screen, text, drawn_month(*heading, first_row));
      check_prompt_rows(text, navigation_prompt_view, "the navigation prompt");
      require(row_of(text, 24).empty(), "nothing follows the navigation prompt");
      require(screen.cursor() == (console::Position{23, 23}),
              "the navigation prompt waits after its last line");
    } else if (echo_moves_only_forward_ && row < scroll_area_last_row) {
      // The echo stays on and below its prompt's row, so rows above it, the
      // heading among them, are as the program drew them.
      check_line_entry_screen(screen, text, heading);
    }
    // Otherwise typing may have drawn anywhere on the screen, a heading's year
    // too, or scrolled it.
  }

 private:
  void check_line_entry_screen(const Screen& screen, const std::string& text,
                               const std::optional<MonthHeading>& heading) {
    if (heading) {
      check_month_view(screen, text, drawn_month(*heading, row_of(text, 1)));
      check_prompt_rows(text, range_end_view, "the range-end lines");
    } else if (row_of(text, title_heading_row) == title_heading) {
      check_title(text);
    } else if (row_of(text, 1) == row_of(history_view, 1)) {
      check_history(text);
    } else if (row_of(text, first_prompt_row).starts_with(month_prompt_start)) {
      check_rejection(text);
    }
  }

  static void check_month_view(const Screen& screen, const std::string& text, Month month) {
    const std::string what =
        " in the view of " + std::to_string(month.month) + "/" + std::to_string(month.year);
    require(month.year >= calendar::first_year && month.year <= calendar::last_year,
            "a month view shows a year of the range" + what);
    const std::string fault = month_view_fault(screen, month);
    require(fault.empty(), fault + what);
    const bool gregorian = shows_gregorian_block(month);
    const int separator_row = gregorian ? golden_separator_row : 11;
    require(row_of(text, separator_row) == row_of(navigation_prompt_view, golden_separator_row),
            "the prompt's separator line follows the view" + what);
    require(blank_rows_fault(screen, separator_row + 1, first_prompt_row - 1).empty(),
            "nothing stands between the view and the prompt lines" + what);
  }

  // Rows 21 to 23 as in the golden screen; the last may go on with typing.
  static void check_prompt_rows(const std::string& text, const std::string& golden,
                                const std::string& what) {
    constexpr int last_prompt_row = 23;
    for (int row = first_prompt_row; row < last_prompt_row; ++row) {
      require(row_of(text, row) == row_of(golden, row), what + " stand on rows 21 to 23");
    }
    require(row_of(text, last_prompt_row).starts_with(row_of(golden, last_prompt_row)),
            what + " stand on rows 21 to 23");
  }

  void check_title(const std::string& text) {
    constexpr int last_fixed_row = 18;
    std::string fixed_rows;
    for (int row = 1; row <= last_fixed_row; ++row) {
      fixed_rows += row_of(text, row) + '\n';
    }
    if (title_rows_.empty()) {
      title_rows_ = fixed_rows;
    }
    require(fixed_rows == title_rows_, "typing on the title screen leaves its rows as they were");
    const std::string contact_line = "email: " + std::string(contact);
    require(fixed_rows.find('\n' + contact_line + '\n') != std::string::npos,
            "the 80-character contact line stands whole on a row of its own");
  }

  static void check_history(const std::string& text) {
    for (int row = 1; row <= history_rows; ++row) {
      require(row_of(text, row) == row_of(history_view, row),
              "the history screen's row " + std::to_string(row) + " is in place");
    }
    require(row_of(text, first_prompt_row).starts_with(month_prompt_start),
            "the month prompt follows the history screen");
  }

  // A message on row 1 alone, then the prompts.
  static void check_rejection(const std::string& text) {
    require(!row_of(text, 1).empty(), "a rejected entry shows its message on row 1");
    for (int row = 2; row < first_prompt_row; ++row) {
      require(row_of(text, row).empty(), "a rejection's message stands alone above the prompts");
    }
  }

  bool echo_moves_only_forward_;
  std::string title_rows_;
};

void run_script(const std::uint8_t* data, std::size_t size) {
  ScriptedTerminal terminal(ScriptedTerminal::AtTheEnd::press_break);
  std::vector<std::vector<ScriptEvent>> batches = ScriptReader(data, size).batches();
  ScreenChecker checker(echo_moves_only_forward(batches));
  for (std::vector<ScriptEvent>& batch : batches) {
    terminal.add_batch(std::move(batch));
  }
  terminal.check_each_present([&checker, &terminal](const Screen& screen) {
    checker.check(screen, terminal.presented_text());
  });
  Screen screen;
  // The counting player's clock moves at once, so no tone holds a run up.
  CountingTonePlayer tone_player;
  console::ToneQueue tones(tone_player);
  console::Console console(screen, tones, terminal);
  try {
    screens::run_calendar(console, credits);
    broken("the main loop came to an end by itself");
  } catch (const console::BreakKeyPressed&) {
    require(terminal.breaks_pressed() > 0, "the program ends only after the break key");
    require(!terminal.break_requested(), "ending clears the stop request");
  } catch (const ScriptedTerminal::ScriptEnded&) {
    broken("the program went on waiting after the break key");
  }
}

}  // namespace
}  // namespace hmerologio::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hmerologio::testing::run_script(data, size);
  return 0;
}
