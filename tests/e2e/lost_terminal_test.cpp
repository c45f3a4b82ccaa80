// A terminal that goes away without a hangup signal: the program's standard
// streams are a terminal that is not its controlling terminal, so that only
// the end of its input tells it the terminal is gone.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

TEST(NotItsControllingTerminal, ClosingTheTerminalEndsTheProgramWithinASecond) {
  ProgramSetup setup;
  setup.controlling_terminal = false;
  CalendarRun calendar(setup);
  ASSERT_TRUE(calendar.at_title_prompt());

  const Clock::time_point closed = Clock::now();
  calendar.terminal().close_terminal();
  const std::optional<ProgramEnd> end =
      calendar.terminal().wait_for_end(within(std::chrono::seconds{1}));
  const double took_ms = std::chrono::duration<double, std::milli>(Clock::now() - closed).count();
  std::printf("ended %.1f ms after the terminal closed\n", took_ms);
  ASSERT_TRUE(end.has_value()) << "still running " << took_ms << " ms after the terminal closed";
  EXPECT_EQ(*end, exit_status(status_after_signal(SIGHUP)));
}

}  // namespace
}  // namespace hmerologio::e2e
