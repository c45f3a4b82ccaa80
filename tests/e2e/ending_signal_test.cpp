// Every signal from outside whose default action would end the program ends
// it in order instead, with status 128 + n: the terminal as it was found, the
// cursor mark shown, the last screen readable on the normal screen. SIGPIPE
// is no such signal: the program goes on.
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

// Those whose default is to end the process (with or without a core dump),
// but not the faults a program raises on itself (SIGSEGV, SIGABRT, ...).
std::vector<int> every_ending_signal() {
  std::vector<int> signals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT, SIGPOLL};
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    signals.push_back(real_time);
  }
  return signals;
}

std::string signal_name(const ::testing::TestParamInfo<int>& info) {
  if (info.param >= SIGRTMIN) {
    return "RTMIN" + std::to_string(info.param - SIGRTMIN);
  }
  return sigabbrev_np(info.param);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, EndsInOrderWithItsStatus) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  const std::string screen_before = terminal.text();
  terminal.send_signal(GetParam());
  ASSERT_EQ(terminal.wait_for_end(), exit_status(status_after_signal(GetParam())));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_FALSE(terminal.on_alternate_screen());
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(terminal.text(), screen_before) << "the last screen, readable on the normal screen";
}

INSTANTIATE_TEST_SUITE_P(Calendar, EndingSignal, ::testing::ValuesIn(every_ending_signal()),
                         signal_name);

TEST(BrokenPipeSignal, IsIgnored) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  terminal.send_signal(SIGPIPE);
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  terminal.type(U"\x1c");
  EXPECT_EQ(terminal.wait_for_end(), exit_status(0));
}

}  // namespace
}  // namespace hmerologio::e2e
