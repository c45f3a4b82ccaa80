// The calendar program on a terminal emulator, with the few steps the load and
// fault tests take through it: its prompts as the user sees them, and the
// typing that leads from one to the next.
#pragma once

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/terminal_emulator.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {

// Where each line entry shows the cursor mark, and what the prompts' rows show.
// The navigation prompt waits with the mark hidden, wherever the terminal's
// cursor happens to stand.
inline constexpr CursorState title_prompt_cursor{19, 54, true};
inline constexpr CursorState month_prompt_cursor{21, 27, true};
inline constexpr CursorState year_prompt_cursor{22, 27, true};
inline constexpr std::string_view month_prompt = "DVse to mHna [ 1 , 12 ]";
inline constexpr std::string_view year_prompt = "DVse to Etos [ 1 , 2599 ]";
inline constexpr std::string_view navigation_last_line = "Allos mHnas me <ENTER>";

// The break key, Ctrl+\ (code 28), as the terminal sends it.
inline constexpr std::string_view break_key = "\x1c";

// A way to ask the program to end: a signal from outside, or the break key,
// with the exit status that the end must have.
struct EndingRequest {
  const char* name;
  int signal_number;  // 0: the break key
  int status;
};

inline void PrintTo(const EndingRequest& request, std::ostream* out) { *out << request.name; }

inline void ask_to_end(TerminalEmulator& terminal, const EndingRequest& request) {
  if (request.signal_number == 0) {
    terminal.send_bytes(break_key);
  } else {
    terminal.send_signal(request.signal_number);
  }
}

// The whole terminal as it shows October 1582 with the navigation prompt under it.
inline const std::string october_1582_terminal =
    testing::whole_screen(testing::expected::october_1582_view);

class CalendarRun {
 public:
  explicit CalendarRun(ProgramSetup setup = {})
      : terminal_({HMEROLOGIO_PROGRAM}, std::move(setup)) {}

  TerminalEmulator& terminal() { return terminal_; }

  ::testing::AssertionResult at_title_prompt() {
    return terminal_.wait_until([&] { return terminal_.cursor() == title_prompt_cursor; },
                                "the title screen's ENTER prompt");
  }
  ::testing::AssertionResult at_month_prompt() {
    return terminal_.wait_until(
        [&] {
          return terminal_.cursor() == month_prompt_cursor && terminal_.row(21) == month_prompt;
        },
        "the month prompt, nothing typed yet");
  }
  ::testing::AssertionResult at_year_prompt() {
    return terminal_.wait_until(
        [&] {
          return terminal_.cursor() == year_prompt_cursor && terminal_.row(22) == year_prompt;
        },
        "the year prompt, nothing typed yet");
  }
  bool shows_navigation_prompt() {
    return !terminal_.cursor().visible && terminal_.row(23) == navigation_last_line;
  }
  ::testing::AssertionResult at_navigation_prompt() {
    return terminal_.wait_until([&] { return shows_navigation_prompt(); }, "the navigation prompt");
  }

  // From the month prompt, types the month and the year; ends at the
  // navigation prompt under the month view.
  ::testing::AssertionResult enter_month_and_year(std::u32string_view month,
                                                  std::u32string_view year) {
    terminal_.type(month);
    terminal_.press(VTERM_KEY_ENTER);
    if (::testing::AssertionResult at_year = at_year_prompt(); !at_year) {
      return at_year;
    }
    terminal_.type(year);
    terminal_.press(VTERM_KEY_ENTER);
    return at_navigation_prompt();
  }

  // From the start of the program to the navigation prompt under the view of
  // the month given.
  ::testing::AssertionResult open_month_view(std::u32string_view month, std::u32string_view year) {
    if (::testing::AssertionResult title = at_title_prompt(); !title) {
      return title;
    }
    terminal_.press(VTERM_KEY_ENTER);
    if (::testing::AssertionResult entry = at_month_prompt(); !entry) {
      return entry;
    }
    return enter_month_and_year(month, year);
  }

 private:
  TerminalEmulator terminal_;
};

// Output that no longer drains: a full redraw for each size change, and nobody
// reading, until the terminal's buffer is full and the program blocks writing.
// An ending request must then end it within 1 s all the same.
inline constexpr std::chrono::milliseconds stuck_end_deadline = within(std::chrono::seconds{1});

// Blocked, not just busy writing: still in the same write a while later.
inline bool stays_blocked_writing(const TerminalEmulator& terminal) {
  if (!terminal.program_blocked_writing()) {
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds{50});
  return terminal.program_blocked_writing();
}

inline ::testing::AssertionResult block_the_output(TerminalEmulator& terminal) {
  constexpr TerminalSize one_column_wider{25, 81};
  constexpr int most_redraws = 2000;
  for (int redraw = 0; redraw < most_redraws; ++redraw) {
    terminal.resize(redraw % 2 == 0 ? one_column_wider : pc_screen_size);
    std::this_thread::sleep_for(std::chrono::milliseconds{2});  // time to take the signal and draw
    if (stays_blocked_writing(terminal)) {
      std::printf("blocked writing after %d redraws\n", redraw + 1);
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure()
         << "the program never blocked writing; " << terminal.program_threads();
}

}  // namespace hmerologio::e2e
