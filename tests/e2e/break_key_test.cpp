// The break key reaches the program alone: a shell that started it, in the
// same process group, lives on. At the navigation prompt it takes effect at
// the next key: a stall of the output until then is only a wait, and output
// stuck when that key comes ends the program at once.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

::testing::AssertionResult at_line_prompt(TerminalEmulator& terminal) {
  return terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{1, 3, true};
      },
      "the prompt");
}

// A shell that runs the program and goes on after it, in the same process
// group, as `sh -c` or a launcher script without `exec` does.
TEST(BreakKey, EndsTheProgramAloneAndTheShellThatStartedItGoesOn) {
  const std::string script = std::string(LINE_ECHO_PROGRAM) + " line; echo \"status $?\"";
  TerminalEmulator terminal({"/bin/sh", "-c", script});
  ASSERT_TRUE(at_line_prompt(terminal));
  terminal.type(U"ab");
  ASSERT_TRUE(terminal.wait_for_row(1, "> ab"));
  terminal.send_bytes(break_key);
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0))
      << "the shell lives on and ends as its last command";
  EXPECT_EQ(terminal.row(1), "> ab") << "the last screen, then the shell's output below it";
  EXPECT_EQ(terminal.row(2), "status 0");
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

// Keys typed before the break key and read with it, in one piece: they reach
// the line first, and the break key still ends the program.
TEST(BreakKey, ReadWithTheKeysBeforeItStillEndsTheProgram) {
  TerminalEmulator terminal({LINE_ECHO_PROGRAM, "line"});
  ASSERT_TRUE(at_line_prompt(terminal));
  terminal.send_bytes(std::string("5") + std::string(break_key));
  EXPECT_EQ(terminal.wait_for_end(), exit_status(0));
}

// Well past the time a stuck end gives output to make progress.
constexpr std::chrono::milliseconds stall_longer_than_a_stuck_end{1000};

// The next key may come hours after the break key. A stall of the output
// meanwhile, as when the terminal is slow to take a redraw after a resize,
// must not end the program by itself, without its last screen; the key then
// ends it as the break key does.
TEST(BreakKeyAtTheNavigationPrompt, AStallBeforeTheNextKeyIsOnlyAWait) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  const std::string screen_before = terminal.text();
  terminal.send_bytes(break_key);
  ASSERT_TRUE(block_the_output(terminal));
  EXPECT_FALSE(
      terminal.wait_for_end(stall_longer_than_a_stuck_end, OutputReading::leave_unread).has_value())
      << "ended by itself while its output stalled";
  terminal.resize(pc_screen_size);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.text() == october_1582_terminal; },
                                  "the month view drawn again"));
  terminal.type(U"+");
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.text(), screen_before) << "the last screen on the normal screen";
}

// The key after the break begins the end, whose first write then finds the
// output full: the program ends as any stuck end does, at once, with the
// break key's status and the modes as found.
TEST(BreakKeyAtTheNavigationPrompt, OutputStuckWhenTheNextKeyComesEndsTheProgramAtOnce) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  terminal.send_bytes(break_key);
  terminal.fill_the_output();

  const Clock::time_point pressed = Clock::now();
  terminal.type(U"+");
  const std::optional<ProgramEnd> end =
      terminal.wait_for_end(stuck_end_deadline, OutputReading::leave_unread);
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
  ASSERT_TRUE(end.has_value()) << "still running " << took_ms << " ms after the key";
  std::printf("ended %.1f ms after the key, its output unread\n", took_ms);
  EXPECT_EQ(*end, exit_status(0));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

}  // namespace
}  // namespace hmerologio::e2e
