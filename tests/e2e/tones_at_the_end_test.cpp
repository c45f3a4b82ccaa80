// The end after the break key, while the queued tones play out: an ending
// signal cuts it short with the signal's status, a stop stops the program as
// anywhere else, and what is typed meanwhile is left for the shell.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view break_key = "\x1c";
constexpr std::chrono::milliseconds end_deadline = within(std::chrono::seconds{1});

::testing::AssertionResult at_line_prompt(TerminalEmulator& terminal) {
  return terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{1, 3, true};
      },
      "the prompt");
}

// Twenty Ctrl+G in a line queue twenty tones, about 5 s of playing out; the x
// after them shows that all were read. Then the break key ends the line
// entry, and the end waits for the tones. One bell more shows the playing
// out under way.
constexpr int queued_tones = 20;

::testing::AssertionResult playing_out(TerminalEmulator& terminal) {
  if (::testing::AssertionResult prompt = at_line_prompt(terminal); !prompt) {
    return prompt;
  }
  terminal.send_bytes(std::string(queued_tones, '\a') + "x");
  if (::testing::AssertionResult echo = terminal.wait_for_row(1, "> x"); !echo) {
    return echo;
  }
  terminal.send_bytes(break_key);
  const int bells_at_the_break = terminal.bells();
  if (::testing::AssertionResult bell = terminal.wait_until(
          [&] { return terminal.bells() > bells_at_the_break; }, "a bell after the break");
      !bell) {
    return bell;
  }
  if (terminal.bells() >= queued_tones - 2) {
    return ::testing::AssertionFailure() << "the tones were nearly played out already";
  }
  return ::testing::AssertionSuccess();
}

class EndingSignalWhilePlayingOut : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalWhilePlayingOut, CutsItShortWithTheSignalsStatus) {
  TerminalEmulator terminal({LINE_ECHO_PROGRAM, "line"});
  ASSERT_TRUE(playing_out(terminal));
  const Clock::time_point asked = Clock::now();
  terminal.send_signal(GetParam());
  const std::optional<ProgramEnd> end = terminal.wait_for_end(end_deadline);
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
  ASSERT_TRUE(end.has_value()) << "still playing out " << took_ms << " ms after the signal";
  std::printf("ended %.1f ms after the signal, after %d of %d bells\n", took_ms, terminal.bells(),
              queued_tones);
  EXPECT_EQ(*end, exit_status(status_after_signal(GetParam())));
  EXPECT_LT(terminal.bells(), queued_tones);
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

INSTANTIATE_TEST_SUITE_P(Terminal, EndingSignalWhilePlayingOut,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// "date" typed while the tones play out, and ENTER once the terminal's modes
// are the shell's again, so that it ends the shell's line; the script ends.
::testing::AssertionResult typed_for_the_shell(TerminalEmulator& terminal) {
  terminal.send_bytes("date");
  if (::testing::AssertionResult end = terminal.wait_until(
          [&] {
            return !terminal.on_alternate_screen() &&
                   terminal.modes_now() == terminal.modes_before();
          },
          "the end after the tones");
      !end) {
    return end;
  }
  terminal.send_bytes("\r");
  const std::optional<ProgramEnd> end = terminal.wait_for_end();
  if (end != exit_status(0)) {
    return ::testing::AssertionFailure() << "the script did not end with status 0";
  }
  return ::testing::AssertionSuccess();
}

// From the moment the waiting keys are dropped the program reads no more of
// the terminal: what is typed while the tones play out is the shell's, and its
// `read` finds it once the program has ended.
TEST(TypedWhilePlayingOut, StaysForTheShell) {
  const std::string script =
      std::string(LINE_ECHO_PROGRAM) + " line; read typed; echo \"the shell read $typed\"";
  TerminalEmulator terminal({"/bin/sh", "-c", script});
  ASSERT_TRUE(playing_out(terminal));
  // The bell that playing_out() saw may have rung just before the break key;
  // the next one rings a tone's length later, when the end has surely begun.
  const int bells_seen = terminal.bells();
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.bells() > bells_seen; }, "the next bell"));
  ASSERT_TRUE(typed_for_the_shell(terminal));
  // Below the last screen and the terminal's echo of ENTER.
  EXPECT_EQ(terminal.row(3), "the shell read date") << terminal.text();
}

// A stop while the tones play out, and the continue, leave the terminal unread
// too. The script that started the program ignores the stop, so that its job
// keeps the terminal throughout.
TEST(TypedWhilePlayingOut, StaysForTheShellAlsoAfterAStop) {
  ProgramSetup as_a_job;
  as_a_job.job_control = JobControl::shell_keeping_modes;
  const std::string script = "trap '' TSTP; " + std::string(LINE_ECHO_PROGRAM) +
                             " line; read typed; echo \"the shell read $typed\"";
  TerminalEmulator terminal({"/bin/sh", "-c", script}, as_a_job);
  ASSERT_TRUE(playing_out(terminal));
  const pid_t program = child_of(terminal.pid());
  ASSERT_GT(program, 0);
  kill(program, SIGTSTP);
  ASSERT_TRUE(terminal.wait_until([&] { return process_stopped(program); }, "the program's stop"));
  kill(program, SIGCONT);
  ASSERT_TRUE(terminal.wait_until(
      [&] { return terminal.on_alternate_screen() && terminal.row(1) == "> x"; },
      "the screen drawn again after the continue"));
  ASSERT_TRUE(typed_for_the_shell(terminal));
  EXPECT_NE(terminal.text().find("the shell read date"), std::string::npos) << terminal.text();
}

// The program as a job of the shell, stopped from outside while the tones
// play out.
class StopWhilePlayingOut : public ::testing::Test {
 protected:
  static ProgramSetup as_a_job() {
    ProgramSetup setup;
    setup.job_control = JobControl::shell_keeping_modes;
    return setup;
  }

  ::testing::AssertionResult stopped_while_playing_out() {
    if (::testing::AssertionResult playing = playing_out(terminal); !playing) {
      return playing;
    }
    terminal.send_signal(SIGTSTP);
    return terminal.wait_for_stop(end_deadline) << "a stop while playing out";
  }

  TerminalEmulator terminal{{LINE_ECHO_PROGRAM, "line"}, as_a_job()};
};

// A stop while the tones play out gives the terminal back as any stop does;
// after the continue the rest of the tones play and the end comes as after
// the break key.
TEST_F(StopWhilePlayingOut, StopsAndAfterFgPlaysTheRestAndEndsWithStatusZero) {
  ASSERT_TRUE(stopped_while_playing_out());
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_TRUE(terminal.wait_until([&] { return !terminal.on_alternate_screen(); },
                                  "the normal screen at the stop"));
  const int bells_at_the_stop = terminal.bells();
  EXPECT_LT(bells_at_the_stop, queued_tones);

  terminal.continue_in_foreground();
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.bells(), queued_tones) << "every queued tone sounds, none twice";
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

// A long stop while the tones play out is no time of the tones': after the
// continue the rest go on at their pace, one tone's length apart, instead of
// ringing at once all those that the stop made overdue. Ended by a signal
// once the redrawn screen is seen: only the bell that was due next, and one
// for each tone's length from the continue to the end, may have rung.
TEST_F(StopWhilePlayingOut, AfterALongStopTheRestKeepTheirPace) {
  ASSERT_TRUE(stopped_while_playing_out());
  const int bells_at_the_stop = terminal.bells();
  constexpr std::chrono::milliseconds tone{247};
  constexpr int overdue_after_the_stop = 12;  // more than the slack lets ring
  std::this_thread::sleep_for(overdue_after_the_stop * tone);
  ASSERT_GT(queued_tones - bells_at_the_stop, overdue_after_the_stop);

  const Clock::time_point continued = Clock::now();
  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_until(
      [&] { return terminal.on_alternate_screen() && terminal.row(1) == "> x"; },
      "the screen drawn again after the continue"));
  terminal.send_signal(SIGTERM);
  ASSERT_EQ(terminal.wait_for_end(end_deadline), exit_status(status_after_signal(SIGTERM)));
  const Clock::duration running = Clock::now() - continued;
  const int rung_after_the_continue = terminal.bells() - bells_at_the_stop;
  // The next bell, one per tone's length the program ran, and one for a part of a length.
  const int at_their_pace = 2 + static_cast<int>(running / tone);
  std::printf("%d bells in the %.0f ms after the continue, of %d overdue\n",
              rung_after_the_continue, std::chrono::duration<double, std::milli>(running).count(),
              overdue_after_the_stop);
  EXPECT_LE(rung_after_the_continue, at_their_pace)
      << "the bells that the stop made overdue rang at once";
}

}  // namespace
}  // namespace hmerologio::e2e
