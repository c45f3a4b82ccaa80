// The end after the break key, while the queued tones play out: an ending
// signal cuts it short with the signal's status, and a stop stops the program
// as anywhere else.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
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

// A stop while the tones play out gives the terminal back as any stop does;
// after the continue the rest of the tones play and the end comes as after
// the break key.
TEST(StopWhilePlayingOut, StopsAndAfterFgPlaysTheRestAndEndsWithStatusZero) {
  ProgramSetup setup;
  setup.job_control = JobControl::shell_keeping_modes;
  TerminalEmulator terminal({LINE_ECHO_PROGRAM, "line"}, std::move(setup));
  ASSERT_TRUE(playing_out(terminal));
  terminal.send_signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_stop(end_deadline)) << "a stop while playing out";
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

}  // namespace
}  // namespace hmerologio::e2e
