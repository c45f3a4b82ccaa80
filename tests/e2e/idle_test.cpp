// The calendar waiting for a key uses no processor time: it blocks until a
// key comes instead of looking for one again and again. Watched at a line
// entry and at the navigation prompt, for a few seconds with no typing.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/process_time.h"

namespace hmerologio::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds idle_period{3};
// "Well under 1%": a program that polls every few milliseconds uses more.
constexpr int most_idle_per_cent = 1;

// The processor time the program used while nobody typed, reading (and so
// never blocking) its output the whole time, and how much more than the time
// used the figure may be where the kernel counts in clock ticks.
struct IdleUse {
  std::chrono::nanoseconds processor;
  std::chrono::nanoseconds rounding;
  std::chrono::nanoseconds elapsed;
};

// The watch begins once the program has settled into its wait: on a loaded
// machine it may still be finishing the work before it when its output shows.
IdleUse watch_idle(TerminalEmulator& terminal) {
  const Clock::time_point settled_by = Clock::now() + generous_deadline;
  while (!every_thread_asleep(terminal.pid()) && Clock::now() < settled_by) {
    std::this_thread::sleep_for(std::chrono::milliseconds{1});
  }
  EXPECT_TRUE(every_thread_asleep(terminal.pid())) << "the program never settled into its wait";
  const MeasuredProcessorTime before = processor_time_measured(terminal.pid());
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + idle_period;
  // Succeeds when the idle period is over; the program draws nothing meanwhile.
  EXPECT_TRUE(terminal.wait_until([&] { return Clock::now() >= end; }, "the end of the idle period",
                                  idle_period));
  const MeasuredProcessorTime after = processor_time_measured(terminal.pid());
  // The difference exceeds the time used by at most what the first figure left out.
  return {after.used - before.used, before.rounding, Clock::now() - start};
}

void expect_idle(const IdleUse& use, std::string_view where) {
  const double per_cent =
      100.0 * static_cast<double>(use.processor.count()) / static_cast<double>(use.elapsed.count());
  std::printf("idle at %.*s: %.3f ms of processor time in %.0f ms (%.3f%%)\n",
              static_cast<int>(where.size()), where.data(), use.processor.count() / 1e6,
              use.elapsed.count() / 1e6, per_cent);
  EXPECT_LT((use.processor - use.rounding).count() * 100, use.elapsed.count() * most_idle_per_cent)
      << "the program used " << per_cent << "% of the processor while waiting at " << where;
}

TEST(Idle, WaitingAtALineEntryUsesNoProcessor) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.at_title_prompt());
  calendar.terminal().type(U"12");  // the line is open, with typing in it
  ASSERT_TRUE(calendar.terminal().wait_until(
      [&] {
        return calendar.terminal().cursor() == CursorState{19, 56, true};
      },
      "the echo of 12"));
  expect_idle(watch_idle(calendar.terminal()), "the title screen's line entry");
}

TEST(Idle, WaitingAtTheNavigationPromptUsesNoProcessor) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  expect_idle(watch_idle(calendar.terminal()), "the navigation prompt");
}

TEST(Idle, WaitingAtTheMonthPromptUsesNoProcessor) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.at_title_prompt());
  calendar.terminal().press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  expect_idle(watch_idle(calendar.terminal()), "the month prompt");
}

}  // namespace
}  // namespace hmerologio::e2e
