// The calendar as a job of a shell with job control, stopped and then ended
// or continued from the shell: `kill %1` on a stopped job, and a job started
// with `&`.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/process_time.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds end_deadline = within(std::chrono::seconds{1});

ProgramSetup under_shell(JobControl job_control) {
  ProgramSetup setup;
  setup.job_control = job_control;
  return setup;
}

ProgramSetup started_in_background() {
  ProgramSetup setup = under_shell(JobControl::shell_restoring_modes);
  setup.in_background = true;
  return setup;
}

::testing::AssertionResult reach_month_prompt(CalendarRun& calendar) {
  if (::testing::AssertionResult title = calendar.at_title_prompt(); !title) {
    return title;
  }
  calendar.terminal().press(VTERM_KEY_ENTER);
  return calendar.at_month_prompt();
}

// The shell's `kill -<signal> %1`: the signal, then SIGCONT. The job ends with
// the signal's status, within a second, and writes nothing to the terminal,
// which belongs to the shell.
::testing::AssertionResult ends_leaving_the_terminal_alone(TerminalEmulator& terminal,
                                                           int signal_number) {
  const TerminalModes shell_modes = terminal.modes_now();
  terminal.record_output();
  const Clock::time_point asked = Clock::now();
  terminal.signal_job(signal_number);
  const std::optional<ProgramEnd> end = terminal.wait_for_end(end_deadline);
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
  if (!end) {
    return ::testing::AssertionFailure()
           << "still running " << took_ms << " ms after the signal and SIGCONT";
  }
  std::printf("ended %.1f ms after the signal and SIGCONT\n", took_ms);
  if (*end != exit_status(status_after_signal(signal_number))) {
    return ::testing::AssertionFailure() << ::testing::PrintToString(*end) << " instead of status "
                                         << status_after_signal(signal_number);
  }
  if (terminal.modes_now() != shell_modes) {
    return ::testing::AssertionFailure() << "modes changed from the shell's " << shell_modes.text()
                                         << " to " << terminal.modes_now().text();
  }
  if (const std::string written = terminal.take_recorded_output(); !written.empty()) {
    return ::testing::AssertionFailure()
           << written.size() << " bytes written to the shell's terminal";
  }
  return ::testing::AssertionSuccess();
}

struct StoppedJob {
  const char* name;
  int stop_signal;
  JobControl shell;
  int ending_signal;
};

void PrintTo(const StoppedJob& job, std::ostream* out) { *out << job.name; }

class AStoppedJob : public ::testing::TestWithParam<StoppedJob> {};

// SIGTSTP the program sees and gives the terminal back itself; SIGSTOP it
// cannot see, and the shell puts its own modes back. Either way the continue
// that comes with the ending signal finds the job in the background.
TEST_P(AStoppedJob, EndsOnTheShellsKillWithItsStatusAndLeavesTheTerminalAlone) {
  CalendarRun calendar(under_shell(GetParam().shell));
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(reach_month_prompt(calendar));
  terminal.send_signal(GetParam().stop_signal);
  ASSERT_TRUE(terminal.wait_for_stop());
  EXPECT_TRUE(ends_leaving_the_terminal_alone(terminal, GetParam().ending_signal));
}

const StoppedJob stopped_jobs[] = {
    {"SigtstpThenSigterm", SIGTSTP, JobControl::shell_keeping_modes, SIGTERM},
    {"SigtstpThenSighup", SIGTSTP, JobControl::shell_keeping_modes, SIGHUP},
    {"SigstopThenSigterm", SIGSTOP, JobControl::shell_restoring_modes, SIGTERM},
    {"SigstopThenSighup", SIGSTOP, JobControl::shell_restoring_modes, SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(JobControl, AStoppedJob, ::testing::ValuesIn(stopped_jobs),
                         [](const auto& info) { return std::string(info.param.name); });

// A script started as a job (`sh -c 'hmerologio; ...'`) and stopped as a whole
// group: the script stops at once, and the shell takes the terminal back
// while the calendar is still giving it back, so that the terminal stops the
// calendar a first time. At `fg` it must take the terminal over again, not
// stop once more where no one is left to continue it.
TEST(JobStoppedAsAGroup, TheCalendarComesBackAtFgAfterTheShellTookTheTerminalFirst) {
  TerminalEmulator terminal({"/bin/sh", "-c", std::string(HMEROLOGIO_PROGRAM) + "; exit 0"},
                            under_shell(JobControl::shell_restoring_modes));
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.cursor() == title_prompt_cursor; },
                                  "the title screen's ENTER prompt"));
  const pid_t calendar = child_of(terminal.pid());
  ASSERT_GT(calendar, 0);
  // The script's stop first, the calendar's once the shell has the terminal:
  // the order a loaded machine gives the group's stop.
  kill(terminal.pid(), SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_stop());
  kill(calendar, SIGTSTP);
  ASSERT_TRUE(terminal.wait_until([&] { return process_stopped(calendar); },
                                  "the calendar stopped for the terminal"));
  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_until(
      [&] { return terminal.on_alternate_screen() && terminal.cursor() == title_prompt_cursor; },
      "the title screen drawn again after fg"));
  terminal.press(VTERM_KEY_ENTER);
  EXPECT_TRUE(terminal.wait_until([&] { return terminal.row(21) == month_prompt; },
                                  "the month prompt after ENTER"));
}

// `hmerologio &`: in the background the program does not take the terminal; it
// stops as the terminal's owner would stop it, and `kill %1` ends it.
TEST(JobStartedInTheBackground, StopsUntouchedAndEndsOnTheShellsKill) {
  TerminalEmulator terminal({HMEROLOGIO_PROGRAM}, started_in_background());
  ASSERT_TRUE(terminal.wait_for_stop());
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_TRUE(ends_leaving_the_terminal_alone(terminal, SIGTERM));
  EXPECT_EQ(terminal.bytes_received(), 0) << "nothing written from the background";
}

TEST(JobStartedInTheBackground, StartsAtFg) {
  CalendarRun calendar(started_in_background());
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(terminal.wait_for_stop());
  terminal.continue_in_foreground();
  ASSERT_TRUE(reach_month_prompt(calendar));
  terminal.type_line(U"10");
  EXPECT_TRUE(calendar.at_year_prompt());
}

// `kill -STOP`, `bg`, keys typed at the shell, then `fg`. Continued in the
// background, the program finds the terminal the shell's and stops again for
// it; a job that cannot be stopped so waits, reading nothing: its read of
// what was typed fails, which it does not take for a lost terminal. Either
// way it uses no processor in the background, and at `fg` its keys work
// again. The test's shell reads nothing and keeps the program's modes, so
// what was typed at it waits, readable, for the program's line.
struct BackgroundJob {
  const char* name;
  bool terminal_stops_ignored;
};

void PrintTo(const BackgroundJob& job, std::ostream* out) { *out << job.name; }

class JobContinuedInTheBackground : public ::testing::TestWithParam<BackgroundJob> {};

constexpr std::chrono::milliseconds settle_time{200};
constexpr std::chrono::milliseconds idle_time{500};
// Far below what a thread that spins on the terminal uses in idle_time.
constexpr std::chrono::milliseconds most_processor_time_idle{20};

TEST_P(JobContinuedInTheBackground, WaitsIdleAndTakesKeysAgainAtFg) {
  ProgramSetup setup = under_shell(JobControl::shell_keeping_modes);
  setup.terminal_stops_ignored = GetParam().terminal_stops_ignored;
  CalendarRun calendar(setup);
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(reach_month_prompt(calendar));
  terminal.send_signal(SIGSTOP);
  ASSERT_TRUE(terminal.wait_for_stop());
  kill(-terminal.pid(), SIGCONT);
  std::this_thread::sleep_for(settle_time);
  if (GetParam().terminal_stops_ignored) {
    ASSERT_TRUE(terminal.wait_until([&] { return !terminal.program_stopped(); }, "running"));
  } else {
    ASSERT_TRUE(terminal.wait_for_stop()) << "stopped again for the terminal";
  }
  terminal.type(U"1");
  std::this_thread::sleep_for(settle_time);
  const std::chrono::nanoseconds used_before = processor_time_used_precisely(terminal.pid());
  std::this_thread::sleep_for(idle_time);
  EXPECT_LT(processor_time_used_precisely(terminal.pid()) - used_before, most_processor_time_idle)
      << "the program ran on in the background";

  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_for_row(21, std::string(month_prompt) + "   1"));
  terminal.type_line(U"0");
  EXPECT_TRUE(calendar.at_year_prompt());
}

const BackgroundJob background_jobs[] = {
    {"StoppedForTheTerminal", false},
    {"WithTheTerminalsStopIgnored", true},
};

INSTANTIATE_TEST_SUITE_P(JobControl, JobContinuedInTheBackground,
                         ::testing::ValuesIn(background_jobs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hmerologio::e2e
