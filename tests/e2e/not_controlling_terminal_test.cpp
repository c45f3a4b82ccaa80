// A terminal that is not the program's controlling terminal, as under
// `setsid -w` or with the streams redirected to another terminal, has no job
// control: the program takes it as its own and gives it back as it found it
// at every end.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

class EndOnATerminalNotItsOwn : public ::testing::TestWithParam<EndingRequest> {};

TEST_P(EndOnATerminalNotItsOwn, GivesTheTerminalBackAsFound) {
  ProgramSetup setup;
  setup.controlling_terminal = false;
  CalendarRun calendar(setup);
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  const std::string last_screen = terminal.text();

  ask_to_end(terminal, GetParam());
  ASSERT_EQ(terminal.wait_for_end(), exit_status(GetParam().status));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  EXPECT_FALSE(terminal.on_alternate_screen());
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(terminal.text(), last_screen) << "the last screen, printed on the normal screen";
}

INSTANTIATE_TEST_SUITE_P(Calendar, EndOnATerminalNotItsOwn,
                         ::testing::Values(EndingRequest{"BreakKey", 0, 0},
                                           EndingRequest{"Sigterm", SIGTERM,
                                                         status_after_signal(SIGTERM)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hmerologio::e2e
