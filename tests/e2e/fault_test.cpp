// The calendar when its terminal goes wrong: the terminal closed under it, a
// signal from outside, and a burst of thousands of random keys pasted at once
// at each kind of prompt.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds end_after_close_deadline = within(std::chrono::seconds{1});

// ---------------------------------------------------------------------------
// A closed terminal and signals from outside.

using ReachPrompt = std::function<::testing::AssertionResult(CalendarRun&)>;

::testing::AssertionResult reach_title_prompt(CalendarRun& calendar) {
  return calendar.at_title_prompt();
}

::testing::AssertionResult reach_month_prompt(CalendarRun& calendar) {
  if (::testing::AssertionResult title = calendar.at_title_prompt(); !title) {
    return title;
  }
  calendar.terminal().press(VTERM_KEY_ENTER);
  return calendar.at_month_prompt();
}

::testing::AssertionResult reach_navigation_prompt(CalendarRun& calendar) {
  return calendar.open_month_view(U"10", U"1582");
}

struct Prompt {
  const char* name;
  ReachPrompt reach;
  unsigned burst_seed;  // fixed, so that a failing burst can be pasted again
};

void PrintTo(const Prompt& prompt, std::ostream* out) { *out << prompt.name; }

const Prompt every_prompt[] = {
    {"TitleLineEntry", reach_title_prompt, 1582},
    {"MonthEntry", reach_month_prompt, 1923},
    {"NavigationPrompt", reach_navigation_prompt, 1924},
};

class AtEachPrompt : public ::testing::TestWithParam<Prompt> {
 protected:
  void SetUp() override { ASSERT_TRUE(GetParam().reach(calendar_)); }
  TerminalEmulator& terminal() { return calendar_.terminal(); }

  CalendarRun calendar_;
};

std::string prompt_name(const ::testing::TestParamInfo<Prompt>& info) { return info.param.name; }

TEST_P(AtEachPrompt, ClosingTheTerminalEndsTheProgramWithinASecond) {
  const Clock::time_point closed = Clock::now();
  terminal().close_terminal();
  const std::optional<ProgramEnd> end = terminal().wait_for_end(end_after_close_deadline);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - closed);
  std::printf("ended %.1f ms after the terminal closed\n", took.count() / 1e3);
  ASSERT_TRUE(end.has_value()) << "still running " << took.count() / 1e3
                               << " ms after the terminal closed";
  EXPECT_EQ(*end, exit_status(status_after_signal(SIGHUP)));
}

TEST_P(AtEachPrompt, SigtermEndsWithItsStatusAndTheTerminalAsItWas) {
  const std::string screen_before = terminal().text();
  terminal().send_signal(SIGTERM);
  ASSERT_EQ(terminal().wait_for_end(), exit_status(status_after_signal(SIGTERM)));
  EXPECT_EQ(terminal().modes_now().text(), terminal().modes_before().text());
  EXPECT_TRUE(terminal().cursor().visible);
  // The last screen stays readable on the normal screen, down to its last non-blank row.
  EXPECT_EQ(terminal().text(), screen_before);
}

INSTANTIATE_TEST_SUITE_P(Calendar, AtEachPrompt, ::testing::ValuesIn(every_prompt), prompt_name);

// ---------------------------------------------------------------------------
// A burst of random keys: printable characters (some outside ASCII), control
// characters, and the escape sequences of keys without a character. Never
// Ctrl+\, which is the break key.

constexpr int burst_keys = 10'000;
// Written in pieces, with the program's output read in between, so that
// neither side of the terminal can block the other; the program still finds
// thousands of keys waiting.
constexpr int keys_per_write = 500;
constexpr char32_t break_key = 0x1C;
constexpr int printable_per_cent = 90;
constexpr int control_per_cent = 5;  // the rest: keys without a character

const std::u32string non_ascii_printables = U"éüαß½€";

constexpr VTermKey function_key(int n) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)); }

const VTermKey keys_without_character[] = {
    VTERM_KEY_UP,     VTERM_KEY_DOWN,   VTERM_KEY_LEFT,      VTERM_KEY_RIGHT,  VTERM_KEY_HOME,
    VTERM_KEY_END,    VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN,  VTERM_KEY_INS,    VTERM_KEY_DEL,
    VTERM_KEY_ESCAPE, VTERM_KEY_TAB,    VTERM_KEY_BACKSPACE, VTERM_KEY_ENTER,  function_key(1),
    function_key(5),  function_key(10), function_key(11),    function_key(12),
};

class RandomKeys {
 public:
  explicit RandomKeys(unsigned seed) : random_(seed) {}

  void press_one(TerminalEmulator& terminal) {
    const int kind = pick(0, 99);
    if (kind < printable_per_cent) {
      const int index =
          pick(0, ascii_printable_count + static_cast<int>(non_ascii_printables.size()) - 1);
      const char32_t character =
          index < ascii_printable_count
              ? static_cast<char32_t>(' ' + index)
              : non_ascii_printables[static_cast<std::size_t>(index - ascii_printable_count)];
      terminal.type({&character, 1});
    } else if (kind < printable_per_cent + control_per_cent) {
      char32_t control = break_key;
      while (control == break_key) {
        control = static_cast<char32_t>(pick(0, 31));
      }
      terminal.type({&control, 1});
    } else {
      terminal.press(keys_without_character[pick(0, std::size(keys_without_character) - 1)]);
    }
  }

 private:
  static constexpr int ascii_printable_count = 95;
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int pick(int low, std::size_t high) { return pick(low, static_cast<int>(high)); }

  std::mt19937 random_;
};

void paste_random_keys(TerminalEmulator& terminal, unsigned seed) {
  RandomKeys keys(seed);
  for (int written = 0; written < burst_keys; written += keys_per_write) {
    for (int i = 0; i < keys_per_write; ++i) {
      keys.press_one(terminal);
    }
    ASSERT_TRUE(terminal.wait_until([] { return true; }, "reading the program's output"));
  }
}

// After the burst the program may stand at any prompt, with tones still
// queued. At the navigation prompt each attempt presses ENTER alone (any
// other key there beeps and has the keys behind it dropped). Elsewhere it
// clears whatever line is open and types a marker of its own: the marker can
// only show once every key of the burst before it has been read, and where it
// shows decides the next step.
class Recovery {
 public:
  explicit Recovery(CalendarRun& calendar) : calendar_(calendar), terminal_(calendar.terminal()) {}

  ::testing::AssertionResult to_fresh_month_prompt() {
    for (int attempt = 1; attempt <= most_attempts; ++attempt) {
      (void)terminal_.wait_until([] { return true; }, "the output so far");
      if (calendar_.shows_navigation_prompt()) {
        terminal_.press(VTERM_KEY_ENTER);
        (void)terminal_.wait_until([&] { return !calendar_.shows_navigation_prompt(); },
                                   "ENTER to leave the navigation prompt", attempt_deadline);
        continue;
      }
      const std::string marker =
          "<" + std::to_string(attempt) + "#" + std::to_string(attempt) + ">";
      terminal_.press(VTERM_KEY_ESCAPE);
      terminal_.type(std::u32string(marker.begin(), marker.end()));
      State state = State::busy;
      (void)terminal_.wait_until([&] { return (state = classify(marker)) != State::busy; },
                                 "the marker or the navigation prompt", attempt_deadline);
      if (state == State::marker_at_month_prompt) {
        std::printf("back at the month prompt after %d attempts\n", attempt);
        terminal_.press(VTERM_KEY_ESCAPE);
        return calendar_.at_month_prompt();
      }
      if (state == State::marker_in_other_line) {
        // Ending the line leads to the month prompt from every line entry:
        // after the title, after the range end, and after the empty month or
        // year it rejects.
        terminal_.press(VTERM_KEY_ESCAPE);
        terminal_.press(VTERM_KEY_ENTER);
      }
    }
    return ::testing::AssertionFailure()
           << "no known prompt after " << most_attempts << " attempts; the terminal shows:\n"
           << terminal_.text();
  }

 private:
  enum class State { busy, marker_at_month_prompt, marker_in_other_line, navigation };
  static constexpr int most_attempts = 12;
  static constexpr std::chrono::seconds attempt_deadline{5};
  static constexpr int month_prompt_length = 26;  // with its three trailing blanks

  State classify(const std::string& marker) {
    const CursorState cursor = terminal_.cursor();
    const CursorState after_marker{month_prompt_cursor.row,
                                   month_prompt_cursor.column + static_cast<int>(marker.size()),
                                   true};
    const std::string month_prompt_with_marker =
        std::string(month_prompt) + std::string(month_prompt_length - month_prompt.size(), ' ') +
        marker;
    if (cursor == after_marker &&
        terminal_.row(month_prompt_cursor.row) == month_prompt_with_marker) {
      return State::marker_at_month_prompt;
    }
    if (cursor.visible && terminal_.text().find(marker) != std::string::npos) {
      return State::marker_in_other_line;
    }
    return calendar_.shows_navigation_prompt() ? State::navigation : State::busy;
  }

  CalendarRun& calendar_;
  TerminalEmulator& terminal_;
};

class BurstAtEachPrompt : public AtEachPrompt {};

TEST_P(BurstAtEachPrompt, RandomKeysLeaveTheProgramRunningAndResponsive) {
  const unsigned seed = GetParam().burst_seed;
  SCOPED_TRACE("random keys from seed " + std::to_string(seed));
  const Clock::time_point start = Clock::now();

  paste_random_keys(terminal(), seed);
  std::printf("pasted %d keys in %.0f ms; %d tones so far\n", burst_keys,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
              terminal().bells());
  Recovery recovery(calendar_);
  ASSERT_TRUE(recovery.to_fresh_month_prompt());
  ASSERT_TRUE(calendar_.enter_month_and_year(U"10", U"1582"));
  EXPECT_EQ(terminal().text(), october_1582_terminal);
  EXPECT_FALSE(terminal().wait_for_end(std::chrono::milliseconds{0}).has_value());
  std::printf("burst of %d keys and the way back took %.1f s\n", burst_keys,
              std::chrono::duration<double>(Clock::now() - start).count());
}

INSTANTIATE_TEST_SUITE_P(Calendar, BurstAtEachPrompt, ::testing::ValuesIn(every_prompt),
                         prompt_name);

}  // namespace
}  // namespace hmerologio::e2e
