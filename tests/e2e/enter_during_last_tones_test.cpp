// What is typed while the last tones play out is typed as for the shell: from
// the moment the program drops the waiting keys, the terminal reads the typing
// in its found modes (canonical input, CR to NL), so that an ENTER ends the
// shell's next line; signals, flow control and echo stay off until the end.
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/state_wait.h"
#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

constexpr int rung_tones = 16;  // about 4 s of playing out
const std::string script = std::string(HMEROLOGIO_PROGRAM) + "; read typed; echo \"got:$typed\"";
constexpr std::chrono::milliseconds shell_line_deadline = within(std::chrono::seconds{2});

bool typing_for_the_shell(const TerminalModes& now) {
  const termios& modes = now.modes;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_iflag & ICRNL) != 0 &&
         (modes.c_lflag & ECHO) == 0;
}

// The calendar run by a shell script that reads a line once it has ended.
class ShellAfterTheCalendar {
 public:
  explicit ShellAfterTheCalendar(const std::string& script_start = "", ProgramSetup setup = {})
      : terminal_({"/bin/sh", "-c", script_start + script}, std::move(setup)) {}

  TerminalEmulator& terminal() { return terminal_; }

  // At the month prompt: the tones, a digit that shows they were all read,
  // then the break key, which ends the entry and waits for the tones.
  ::testing::AssertionResult break_with_tones_queued() {
    if (auto title = terminal_.wait_until([&] { return terminal_.cursor() == title_prompt_cursor; },
                                          "the title screen");
        !title) {
      return title;
    }
    terminal_.press(VTERM_KEY_ENTER);
    if (auto entry = terminal_.wait_until([&] { return terminal_.cursor() == month_prompt_cursor; },
                                          "the month prompt");
        !entry) {
      return entry;
    }
    terminal_.send_bytes(std::string(rung_tones, '\a') + "1");
    constexpr CursorState after_the_digit{21, 28, true};
    if (auto digit = terminal_.wait_until([&] { return terminal_.cursor() == after_the_digit; },
                                          "the digit after the tones");
        !digit) {
      return digit;
    }
    terminal_.send_bytes(break_key);
    return typing_left_to_the_shell();
  }

  // While the tones still sound.
  ::testing::AssertionResult typing_left_to_the_shell() {
    if (auto typing = wait_for_state(
            terminal_, [&] { return typing_for_the_shell(terminal_.modes_now()); },
            "the typing modes given back");
        !typing) {
      return typing;
    }
    if (terminal_.bells() >= rung_tones - 2) {
      return ::testing::AssertionFailure()
             << "the typing came back only as the tones ended: " << terminal_.bells() << " bells";
    }
    return ::testing::AssertionSuccess();
  }

  // The word and ENTER while the tones sound; once the program has given the
  // terminal back, the shell's read has the line at once.
  void expect_the_shell_reads_the_line() {
    terminal_.type_line(U"hello");
    ASSERT_TRUE(terminal_.wait_until(
        [&] {
          return !terminal_.on_alternate_screen() &&
                 terminal_.modes_now() == terminal_.modes_before();
        },
        "the end after the tones"));
    EXPECT_EQ(terminal_.bells(), rung_tones);
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_EQ(terminal_.wait_for_end(shell_line_deadline), exit_status(0))
        << "the shell's read still waits";
    std::printf("the shell's line came %.1f ms after the end\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ended)
                    .count());
    EXPECT_NE(terminal_.text().find("got:hello"), std::string::npos) << terminal_.text();
  }

 private:
  TerminalEmulator terminal_;
};

TEST(EnterDuringLastTones, EndsTheShellsLine) {
  ShellAfterTheCalendar run;
  ASSERT_TRUE(run.break_with_tones_queued());
  run.expect_the_shell_reads_the_line();
}

// The continue sets the program's modes again, the typing for the shell among
// them. The script ignores the stop, so that its job keeps the terminal.
TEST(EnterDuringLastTones, EndsTheShellsLineAlsoAfterAStopAndFg) {
  ProgramSetup as_a_job;
  as_a_job.job_control = JobControl::shell_keeping_modes;
  ShellAfterTheCalendar run("trap '' TSTP; ", as_a_job);
  TerminalEmulator& terminal = run.terminal();
  ASSERT_TRUE(run.break_with_tones_queued());
  const pid_t program = child_of(terminal.pid());
  ASSERT_GT(program, 0);
  kill(program, SIGTSTP);
  ASSERT_TRUE(wait_for_state(
      terminal, [&] { return process_stopped(program); }, "the stop"));
  kill(program, SIGCONT);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.on_alternate_screen(); },
                                  "the screen drawn again after the continue"));
  ASSERT_TRUE(run.typing_left_to_the_shell());
  run.expect_the_shell_reads_the_line();
}

}  // namespace
}  // namespace hmerologio::e2e
