// The terminal shows exactly the screen model after every step of a long run:
// steps forward and back, ENTER for another month, rejected entries, both
// ends of the range and a resize, each compared cell by cell with the model's
// screen at the same point. Each refresh reaches the terminal in one or two
// write() calls.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/e2e/model_screens.h"
#include "tests/e2e/process_time.h"

namespace hmerologio::e2e {
namespace {

std::vector<std::string> repeated(const std::string& keys, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), keys);
}

// The steps of the run, in the program's key codes; each is typed once the
// screen before it is complete. Keys of a line entry typed one by one show the
// cursor mark moving with the echo, and "\b" erasing.
std::vector<std::string> long_run() {
  std::vector<std::string> steps{"\r",               // past the title screen
                                 "13\r",             // a month out of range
                                 "7\r",   "0\r",     // a year out of range
                                 "2.5\r",            // a month that is not whole
                                 "12\r",  "2599\r",  // the last month of the range
                                 "-",     "-",      "+",     "+",
                                 "+",             // past the end: the range-end message
                                 "\r",            // back to the entry prompts
                                 "1\r",   "1\r",  // the first month
                                 "-",             // before the start
                                 "\r",    "9\r",    "1582\r"};  // the month before the reform
  const std::vector<std::string> another_month{"\r", "5", "\b", "2", "\r", "1600\r"};
  for (const std::vector<std::string>& more :
       {repeated("+", 30), repeated("-", 7), another_month, repeated("+", 14), repeated("-", 3)}) {
    steps.insert(steps.end(), more.begin(), more.end());
  }
  return steps;
}

// Where in the run the terminal is made too small and then large again.
constexpr std::size_t resize_before_step = 30;
constexpr TerminalSize too_small{20, 60};

std::string what_step(std::size_t step, const std::string& keys) {
  std::string shown;
  for (const char key : keys) {
    shown += key == '\r'   ? std::string("<ENTER>")
             : key == '\b' ? std::string("<BS>")
                           : std::string(1, key);
  }
  return "the screen after step " + std::to_string(step) + " (" + shown + ")";
}

TEST(ScreenFollowsModel, AfterEveryStepOfALongRunWithAResize) {
  const std::vector<std::string> steps = long_run();
  const std::vector<ModelScreen> screens = model_screens(steps);
  ASSERT_EQ(screens.size(), steps.size() + 1);

  TerminalEmulator terminal({HMEROLOGIO_PROGRAM});
  ASSERT_TRUE(wait_until_shown(terminal, screens[0], "the title screen"));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i == resize_before_step) {
      terminal.resize(too_small);
      ASSERT_TRUE(terminal.wait_for_row(1, "XreiAzetai termatikO 80x25, aytO eInai 60x20"));
      terminal.resize(pc_screen_size);
      ASSERT_TRUE(
          wait_until_shown(terminal, screens[i], "the screen drawn again after the resize"));
    }
    terminal.type(std::u32string(steps[i].begin(), steps[i].end()));
    ASSERT_TRUE(wait_until_shown(terminal, screens[i + 1], what_step(i + 1, steps[i])));
  }
}

constexpr int counted_steps = 40;
constexpr int most_writes_per_refresh = 2;

TEST(ScreenFollowsModel, EachRefreshOfAStepGoesOutInOneOrTwoWrites) {
  std::vector<std::string> steps{"\r", "3\r", "1700\r"};
  const std::vector<std::string> pluses = repeated("+", counted_steps);
  steps.insert(steps.end(), pluses.begin(), pluses.end());
  const std::vector<ModelScreen> screens = model_screens(steps);

  CalendarRun run;
  ASSERT_TRUE(run.open_month_view(U"3", U"1700"));
  TerminalEmulator& terminal = run.terminal();
  const std::size_t month_view = steps.size() - pluses.size();
  ASSERT_TRUE(wait_until_shown(terminal, screens[month_view], "the month view"));
  const long long writes_before = write_calls_made(terminal.pid());
  for (std::size_t i = month_view; i < steps.size(); ++i) {
    terminal.type(U"+");
    ASSERT_TRUE(wait_until_shown(terminal, screens[i + 1], what_step(i + 1, steps[i])));
  }
  const long long writes = write_calls_made(terminal.pid()) - writes_before;
  std::printf("%lld write() calls for %d refreshes\n", writes, counted_steps);
  EXPECT_GE(writes, counted_steps) << "every step changes the screen";
  EXPECT_LE(writes, counted_steps * most_writes_per_refresh);
}

}  // namespace
}  // namespace hmerologio::e2e
