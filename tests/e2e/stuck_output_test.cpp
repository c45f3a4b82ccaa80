// Output that no longer drains, where the other stuck-output tests do not
// look: on a terminal that stopped reading before the program came (its
// output full, or stopped with Ctrl+S), and with the cursor mark hidden.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view stop_output_key = "\x13";  // Ctrl+S

// Waits without reading the terminal, so that what it holds stays unread.
::testing::AssertionResult wait_unread(const std::function<bool()>& condition,
                                       std::string_view what) {
  for (const Clock::time_point until = Clock::now() + generous_deadline; Clock::now() < until;) {
    if (condition()) {
      return ::testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{10});
  }
  return ::testing::AssertionFailure() << "never " << what;
}

bool special_characters_off(const TerminalEmulator& terminal) {
  const termios& modes = terminal.modes_now().modes;
  return modes.c_cc[VQUIT] == _POSIX_VDISABLE && (modes.c_iflag & IXON) == 0;
}

// The kernel may let go of a buffer its line discipline has read a moment
// after the output was found full, and a start that fits in the room it frees
// never blocks. Then the output is filled again and a key makes the program
// draw its next screen, until a write of its own blocks.
::testing::AssertionResult blocked_writing_from_the_start(TerminalEmulator& terminal) {
  return wait_unread(
      [&] {
        if (stays_blocked_writing(terminal)) {
          return true;
        }
        if (terminal.program_waiting_for_input()) {
          terminal.fill_the_output();
          terminal.send_bytes("\r");
        }
        return false;
      },
      "blocked writing its start");
}

class StuckFromTheStart : public ::testing::TestWithParam<int> {};

TEST_P(StuckFromTheStart, AnEndingSignalEndsTheProgramWithinASecond) {
  ProgramSetup setup;
  setup.output_full_at_start = true;
  TerminalEmulator terminal({HMEROLOGIO_PROGRAM}, setup);
  ASSERT_TRUE(blocked_writing_from_the_start(terminal)) << terminal.program_threads();
  EXPECT_TRUE(special_characters_off(terminal)) << "switched only after a write";

  const Clock::time_point asked = Clock::now();
  terminal.send_signal(GetParam());
  const std::optional<ProgramEnd> end =
      terminal.wait_for_end(stuck_end_deadline, OutputReading::leave_unread);
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
  std::printf("ended %.1f ms after the signal, its output unread\n", took_ms);
  ASSERT_TRUE(end.has_value()) << "still running " << took_ms << " ms after the signal";
  EXPECT_EQ(*end, exit_status(status_after_signal(GetParam())));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

INSTANTIATE_TEST_SUITE_P(Calendar, StuckFromTheStart, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// As a user meets it: `stty ixon`, Ctrl+S, then the program started from a
// shell that goes on after it. Ctrl+\ typed meanwhile is the program's break
// key, not a quit signal for the shell too.
TEST(StoppedWithCtrlS, TheBreakKeyReachesTheProgramAloneAndTheShellGoesOn) {
  ProgramSetup setup;
  setup.stty = [](termios& modes) { modes.c_iflag |= IXON; };
  const std::string script =
      std::string("read start; ") + HMEROLOGIO_PROGRAM + "; echo \"status $?\"";
  TerminalEmulator terminal({"/bin/sh", "-c", script}, setup);
  terminal.send_bytes(std::string(stop_output_key) + "\r");
  ASSERT_TRUE(wait_unread([&] { return special_characters_off(terminal); },
                          "switched the special characters off"));
  terminal.send_bytes(break_key);
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0))
      << "the shell lives on and ends as its last command";
  EXPECT_TRUE(terminal.wait_until(
      [&] { return terminal.text().find("status 0") != std::string::npos; }, "status 0"));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

// The end's own give-back is dropped with the undeliverable output, so the
// exit sequences written after it must show the cursor mark themselves; on
// the Linux console no alternate screen brings it back.
class StuckWithTheMarkHidden : public ::testing::TestWithParam<const char*> {};

TEST_P(StuckWithTheMarkHidden, TheStuckEndShowsTheCursorMark) {
  ProgramSetup setup;
  setup.environment = {{"TERM", GetParam()}};
  CalendarRun calendar(setup);
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  ASSERT_FALSE(terminal.cursor().visible);
  ASSERT_TRUE(block_the_output(terminal));

  terminal.send_signal(SIGTERM);
  ASSERT_EQ(terminal.wait_for_end(stuck_end_deadline, OutputReading::leave_unread),
            exit_status(status_after_signal(SIGTERM)));
  EXPECT_TRUE(terminal.wait_until(
      [&] { return !terminal.on_alternate_screen() && terminal.cursor().visible; },
      "the normal screen with the cursor mark shown"));
}

INSTANTIATE_TEST_SUITE_P(Calendar, StuckWithTheMarkHidden,
                         ::testing::Values("xterm-256color", "linux"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}  // namespace
}  // namespace hmerologio::e2e
