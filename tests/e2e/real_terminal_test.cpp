// The calendar as a user's real terminal runs it: stopped and continued by the
// shell, resized while stopped, with output that no longer drains, under odd
// terminal types and stale sizes in the environment, and with bytes that no
// character begins with.
#include <stdlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/expected_screens.h"
#include "tests/support/test_names.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string size_notice(TerminalSize size) {
  return "XreiAzetai termatikO 80x25, aytO eInai " + std::to_string(size.columns) + "x" +
         std::to_string(size.rows);
}

// The month prompt with the first digit of a month typed: a line entry, so the
// cursor mark is shown.
::testing::AssertionResult month_prompt_with_a_digit(CalendarRun& calendar) {
  if (::testing::AssertionResult title = calendar.at_title_prompt(); !title) {
    return title;
  }
  calendar.terminal().press(VTERM_KEY_ENTER);
  if (::testing::AssertionResult entry = calendar.at_month_prompt(); !entry) {
    return entry;
  }
  calendar.terminal().type(U"1");
  constexpr CursorState after_the_digit{21, 28, true};
  return calendar.terminal().wait_until(
      [&] { return calendar.terminal().cursor() == after_the_digit; }, "the echo of 1");
}

// ---------------------------------------------------------------------------
// Stop and continue.

ProgramSetup under_shell(JobControl job_control) {
  ProgramSetup setup;
  setup.job_control = job_control;
  return setup;
}

// The program's own screen, cursor and modes, taken while it runs, to be
// found again once it is continued.
struct RunningState {
  std::string screen;
  CursorState cursor;
  TerminalModes modes;
};

RunningState running_state(TerminalEmulator& terminal) {
  return {terminal.text(), terminal.cursor(), terminal.modes_now()};
}

// After a continue: the whole screen drawn again on a wiped terminal, the
// cursor as it was, and the program's modes set again.
::testing::AssertionResult back_as_it_was(TerminalEmulator& terminal, const RunningState& before) {
  if (::testing::AssertionResult drawn = terminal.wait_until(
          [&] { return terminal.text() == before.screen && terminal.cursor() == before.cursor; },
          "the whole screen drawn again, cursor included");
      !drawn) {
    return drawn;
  }
  if (terminal.modes_now() != before.modes) {
    return ::testing::AssertionFailure()
           << "modes after the continue " << terminal.modes_now().text() << ", while running "
           << before.modes.text();
  }
  return ::testing::AssertionSuccess();
}

struct Stop {
  const char* name;
  int signal_number;
  JobControl shell;
  bool seen;  // the program sees the signal and gives the terminal back itself
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class StoppedAtALineEntry : public ::testing::TestWithParam<Stop> {};

// The normal screen of the terminal, on which the calendar was never drawn.
const std::string normal_screen(static_cast<std::size_t>(pc_screen_size.rows), '\n');

// SIGTSTP the program sees: it gives the terminal back itself, as at its end
// (the normal screen back, for the shell's prompt), under a shell that leaves
// the modes as the job left them. SIGSTOP it cannot see: an interactive bash
// puts its own modes back. Either way, after `fg` the program takes the
// terminal over again and draws the whole screen; and so again at the next stop.
TEST_P(StoppedAtALineEntry, ContinuingSetsItsModesAndDrawsTheWholeScreenAgain) {
  CalendarRun calendar(under_shell(GetParam().shell));
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(month_prompt_with_a_digit(calendar));
  const RunningState before = running_state(terminal);
  ASSERT_NE(before.modes, terminal.modes_before());

  for (int stop = 1; stop <= 2; ++stop) {
    SCOPED_TRACE(::testing::Message() << "stop " << stop);
    terminal.send_signal(GetParam().signal_number);
    ASSERT_TRUE(terminal.wait_for_stop());
    if (GetParam().seen) {
      EXPECT_TRUE(terminal.wait_until([&] { return terminal.text() == normal_screen; },
                                      "the normal screen back, the calendar's gone"));
    }
    EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text())
        << "the modes found at the start";
    // Back on its normal screen, the terminal shows the cursor mark as it was
    // when the program took the terminal over: shown at the start, and later
    // as the wiped terminal left it, hidden.
    if (stop == 1) {
      EXPECT_TRUE(terminal.cursor().visible);
    }

    terminal.wipe_screen();
    terminal.continue_in_foreground();
    ASSERT_TRUE(back_as_it_was(terminal, before));
  }
  terminal.type_line(U"0");
  EXPECT_TRUE(calendar.at_year_prompt()) << "ENTER ends the line again";
}

const Stop every_stop[] = {
    {"Sigtstp", SIGTSTP, JobControl::shell_keeping_modes, true},
    {"Sigstop", SIGSTOP, JobControl::shell_restoring_modes, false},
};

INSTANTIATE_TEST_SUITE_P(JobControl, StoppedAtALineEntry, ::testing::ValuesIn(every_stop),
                         [](const auto& info) { return std::string(info.param.name); });

// Resized while the shell has the terminal, the program gets no resize signal;
// it learns the size when it continues.
TEST(JobControl, ResizedWhileStoppedItDrawsTheNoticeThenTheWholeScreenAgain) {
  CalendarRun calendar(under_shell(JobControl::shell_restoring_modes));
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  constexpr TerminalSize small{20, 60};

  terminal.send_signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_stop());
  terminal.resize(small);
  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_for_row(1, size_notice(small)));

  terminal.send_signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_stop());
  terminal.resize(pc_screen_size);
  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == october_1582_terminal; },
                                  "the whole month view, the notice gone"));
}

// ---------------------------------------------------------------------------
// Output that no longer drains.

class StuckOutput : public ::testing::TestWithParam<EndingRequest> {};

TEST_P(StuckOutput, TheEndComesWithinASecondWithItsStatusAndTheModesAsFound) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(month_prompt_with_a_digit(calendar));
  ASSERT_TRUE(block_the_output(terminal));

  const Clock::time_point asked = Clock::now();
  ask_to_end(terminal, GetParam());
  const std::optional<ProgramEnd> end =
      terminal.wait_for_end(stuck_end_deadline, OutputReading::leave_unread);
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
  std::printf("ended %.1f ms after the request, its output unread\n", took_ms);
  ASSERT_TRUE(end.has_value()) << "still running " << took_ms << " ms after the request";
  EXPECT_EQ(*end, exit_status(GetParam().status));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  // What the terminal got after the undeliverable output was dropped: the
  // normal screen and the cursor mark back.
  EXPECT_TRUE(terminal.wait_until(
      [&] { return !terminal.on_alternate_screen() && terminal.cursor().visible; },
      "the normal screen with the cursor mark shown"));
}

const EndingRequest every_ending_request[] = {
    {"Sigterm", SIGTERM, status_after_signal(SIGTERM)},
    {"Sighup", SIGHUP, status_after_signal(SIGHUP)},
    {"Sigint", SIGINT, status_after_signal(SIGINT)},
    {"Sigquit", SIGQUIT, status_after_signal(SIGQUIT)},  // from outside: no break key
    {"BreakKey", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Calendar, StuckOutput, ::testing::ValuesIn(every_ending_request),
                         [](const auto& info) { return std::string(info.param.name); });

// Well past the time a stuck end gives output to make progress.
constexpr std::chrono::milliseconds stall_longer_than_a_stuck_end{1000};

// Until the program is told to end, output that stalls only makes it wait:
// however long the terminal stops reading, it goes on where it was.
TEST(StuckOutput, BeforeAnEndIsAskedForAStallIsOnlyAWait) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(month_prompt_with_a_digit(calendar));
  const RunningState before = running_state(terminal);
  ASSERT_TRUE(block_the_output(terminal));

  std::this_thread::sleep_for(stall_longer_than_a_stuck_end);
  terminal.resize(pc_screen_size);
  ASSERT_TRUE(back_as_it_was(terminal, before));
  terminal.type_line(U"0");
  EXPECT_TRUE(calendar.at_year_prompt());
}

// ---------------------------------------------------------------------------
// Terminal types.

ProgramSetup with_environment(std::vector<std::pair<std::string, std::string>> environment,
                              TerminalSize size = pc_screen_size) {
  ProgramSetup setup;
  setup.size = size;
  setup.environment = std::move(environment);
  return setup;
}

// A terminfo directory of its own, holding the one entry compiled by tic from
// its source; removed with everything in it at the end.
class CompiledTerminfo {
 public:
  explicit CompiledTerminfo(std::string_view source) {
    std::string name =
        (std::filesystem::temp_directory_path() / "hmerologio-terminfo-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("mkdtemp: " + name);
    }
    directory_ = name;
    const std::filesystem::path source_file = directory_ / "entry.src";
    std::ofstream(source_file) << source;
    const std::string compile =
        "tic -o '" + directory_.string() + "' '" + source_file.string() + "'";
    if (std::system(compile.c_str()) != 0) {
      throw std::runtime_error("failed: " + compile);
    }
  }
  ~CompiledTerminfo() { std::filesystem::remove_all(directory_); }
  CompiledTerminfo(const CompiledTerminfo&) = delete;
  CompiledTerminfo& operator=(const CompiledTerminfo&) = delete;

  std::string directory() const { return directory_.string(); }

 private:
  std::filesystem::path directory_;
};

struct UnusableType {
  const char* name;
  const char* type;
  const char* message;
  const char* terminfo_source;  // nothing: the system's own entry, if any
};

void PrintTo(const UnusableType& unusable, std::ostream* out) { *out << unusable.type; }

class UnusableTerminalType : public ::testing::TestWithParam<UnusableType> {};

TEST_P(UnusableTerminalType, OneLineNamesTheTypeAndNothingIsDrawn) {
  ProgramSetup setup = with_environment({{"TERM", GetParam().type}});
  std::optional<CompiledTerminfo> terminfo;
  if (GetParam().terminfo_source != nullptr) {
    terminfo.emplace(GetParam().terminfo_source);
    setup.environment.emplace_back("TERMINFO", terminfo->directory());
  }
  setup.standard_error_apart = true;
  TerminalEmulator terminal({HMEROLOGIO_PROGRAM}, std::move(setup));
  ASSERT_EQ(terminal.wait_for_end(), exit_status(1));
  EXPECT_EQ(terminal.standard_error(), GetParam().message);
  EXPECT_EQ(terminal.bytes_received(), 0);
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

const UnusableType unusable_types[] = {
    {"Dumb", "dumb", "hmerologio: O termatikOs \"dumb\" den yposthrIzei plHrh oUOnh\n", nullptr},
    {"Unknown", "hmerologio-no-such-terminal",
     "hmerologio: Agnvstos tYpos termatikoY \"hmerologio-no-such-terminal\"\n", nullptr},
    // It can clear the screen, but not place the cursor.
    {"ClearOnly", "hmerologio-clear-only",
     "hmerologio: O termatikOs \"hmerologio-clear-only\" den yposthrIzei plHrh oUOnh\n",
     "hmerologio-clear-only|clears its screen but cannot address the cursor,\n"
     "\tclear=\\E[H\\E[2J,\n"},
};

INSTANTIATE_TEST_SUITE_P(Calendar, UnusableTerminalType, ::testing::ValuesIn(unusable_types),
                         [](const auto& info) { return std::string(info.param.name); });

// Newer terminals, whose descriptions come with ncurses-term and kitty-terminfo,
// which `make run` installs.
class NewerTerminalType : public ::testing::TestWithParam<const char*> {};

TEST_P(NewerTerminalType, ShowsTheTitleScreen) {
  CalendarRun calendar(with_environment({{"TERM", GetParam()}}));
  EXPECT_TRUE(calendar.at_title_prompt());
}

INSTANTIATE_TEST_SUITE_P(Calendar, NewerTerminalType, ::testing::Values("xterm-kitty", "alacritty"),
                         testing::text_case_name);

// Terminals without an alternate screen keep the calendar in view; at the end
// only the cursor moves below it, and the move's padding is no text.
class PaddedCursorMoves : public ::testing::TestWithParam<const char*> {};

TEST_P(PaddedCursorMoves, TheEndLeavesTheLastScreenAsItWas) {
  CalendarRun calendar(with_environment({{"TERM", GetParam()}}));
  TerminalEmulator& terminal = calendar.terminal();
  // These terminals cannot hide the cursor mark: the prompts are known by their rows.
  ASSERT_TRUE(terminal.wait_for_row(title_prompt_cursor.row,
                                    "                        PatHste <ENTER> gia synExish"));
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal.wait_for_row(month_prompt_cursor.row, month_prompt));
  terminal.type_line(U"10");
  ASSERT_TRUE(terminal.wait_for_row(year_prompt_cursor.row, year_prompt));
  terminal.type_line(U"1582");
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == october_1582_terminal; },
                                  "the month view"));
  // At a single-key wait the break is acted on at the next key, which is dropped.
  terminal.send_bytes(std::string(break_key) + "+");
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.text(), october_1582_terminal);
  EXPECT_EQ(terminal.cursor(), (CursorState{24, 1, true})) << "on the row below the last one drawn";
}

INSTANTIATE_TEST_SUITE_P(Calendar, PaddedCursorMoves, ::testing::Values("vt100", "vt102"),
                         testing::text_case_name);

// ---------------------------------------------------------------------------
// The size.

TEST(TerminalSize, TheRealSizeWinsOverStaleLinesAndColumns) {
  {
    CalendarRun calendar(with_environment({{"COLUMNS", "40"}, {"LINES", "10"}}));
    EXPECT_TRUE(calendar.at_title_prompt()) << "80x25 is large enough";
  }
  constexpr TerminalSize small{20, 60};
  CalendarRun calendar(with_environment({{"COLUMNS", "80"}, {"LINES", "25"}}, small));
  EXPECT_TRUE(calendar.terminal().wait_for_row(1, size_notice(small)));
}

// The notice takes the place of the whole screen: nothing of the month view
// stays beneath it.
TEST(TerminalSize, TheNoticeStandsAloneOnTheSmallTerminal) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  constexpr TerminalSize small{20, 60};
  calendar.terminal().resize(small);
  const std::string notice_alone =
      size_notice(small) + std::string(static_cast<std::size_t>(small.rows), '\n');
  EXPECT_TRUE(
      calendar.terminal().wait_until([&] { return calendar.terminal().text() == notice_alone; },
                                     "the notice on a blank terminal"));
}

struct TinyCase {
  TerminalSize size;
  std::vector<std::string> rows;
};

TEST(TerminalSize, ATinyTerminalShowsAsMuchOfTheNoticeAsFits) {
  const TinyCase cases[] = {
      {{1, 1}, {"X"}},
      {{1, 10}, {"XreiAzetai"}},
      {{3, 20}, {"XreiAzetai termatikO", " 80x25, aytO eInai 2", "0x3"}},
  };
  for (const TinyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.columns << "x" << c.size.rows);
    CalendarRun calendar(with_environment({}, c.size));
    TerminalEmulator& terminal = calendar.terminal();
    EXPECT_TRUE(terminal.wait_until(
        [&] {
          for (std::size_t row = 0; row < c.rows.size(); ++row) {
            if (terminal.row(static_cast<int>(row) + 1) != c.rows[row]) {
              return false;
            }
          }
          return true;
        },
        "the notice over the rows there are"));
  }
}

// ---------------------------------------------------------------------------
// Bytes that no character begins with, and characters that are no keys.

struct BadBytes {
  const char* name;
  const char* locale;
  std::string_view bytes;  // typed before a month of 10
};

void PrintTo(const BadBytes& bad, std::ostream* out) { *out << bad.name; }

class BadBytesAtTheMonthPrompt : public ::testing::TestWithParam<BadBytes> {};

TEST_P(BadBytesAtTheMonthPrompt, AreDroppedAloneAndTheKeysAfterThemCount) {
  CalendarRun calendar(with_environment({{"LC_ALL", GetParam().locale}}));
  ASSERT_TRUE(calendar.at_title_prompt());
  calendar.terminal().press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  calendar.terminal().send_bytes(std::string(GetParam().bytes) + "10");
  ASSERT_TRUE(calendar.terminal().wait_for_row(21, std::string(month_prompt) + "   10"));
  calendar.terminal().press(VTERM_KEY_ENTER);
  EXPECT_TRUE(calendar.at_year_prompt());
}

const BadBytes bad_bytes[] = {
    {"InvalidUtf8", "C.UTF-8", "\xff"},
    {"Utf8CutShort", "C.UTF-8", "\xe2\x82"},
    {"NonAsciiInTheCLocale", "C", "\xce\xb1"},  // alpha
    // The PC's picture of DEL (127): a control code comes only from its key.
    {"PictureOfDel", "C.UTF-8", "\xe2\x8c\x82"},
};

INSTANTIATE_TEST_SUITE_P(Calendar, BadBytesAtTheMonthPrompt, ::testing::ValuesIn(bad_bytes),
                         [](const auto& info) { return std::string(info.param.name); });

// A key without a character between the bytes of one cuts the character
// short: the byte after the key is a stray one, dropped alone, and joins
// nothing typed before the key.
TEST(BadBytes, AKeyWithoutACharacterCutsTheCharacterBeforeItShort) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.at_title_prompt());
  calendar.terminal().press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  // The first byte of an e with acute; a key that erases nothing on the empty
  // line; the e's last byte; then a month.
  calendar.terminal().send_bytes("\xc3");
  calendar.terminal().press(VTERM_KEY_LEFT);
  calendar.terminal().send_bytes(std::string("\xa9") + "10");
  ASSERT_TRUE(calendar.terminal().wait_for_row(21, std::string(month_prompt) + "   10"));
}

}  // namespace
}  // namespace hmerologio::e2e
