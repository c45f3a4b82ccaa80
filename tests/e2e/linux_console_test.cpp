// The bell's pitch and length on the Linux console: set to the PC's tone while
// the program has the terminal, the console's defaults put back whenever it
// gives the terminal back, at a stop and at every end; and no such bytes on
// any other terminal type. Read from the bytes the program writes.
#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/test_names.h"

namespace hmerologio::e2e {
namespace {

const std::string pc_tone = "\x1b[10;800]\x1b[11;247]";
const std::string console_defaults = "\x1b[10]\x1b[11]";

ProgramSetup on_terminal_type(const std::string& type, JobControl job_control = JobControl::none) {
  ProgramSetup setup;
  setup.environment = {{"TERM", type}};
  setup.job_control = job_control;
  return setup;
}

// Every bell setting among the bytes, ESC [10...] and ESC [11...], in order.
std::vector<std::string> bell_settings(const std::string& output) {
  static const std::regex setting("\x1b\\[1[01](;[0-9]*)?\\]");
  std::vector<std::string> settings;
  for (auto found = std::sregex_iterator(output.begin(), output.end(), setting);
       found != std::sregex_iterator(); ++found) {
    settings.push_back(found->str());
  }
  return settings;
}

// The bell's states in order, each as its two settings (pitch, then length),
// and a state set again right after itself only once: the program sets its
// bell again at every continue, and may act twice on one continue, whose
// signal can be recorded once more after it has acted.
std::string bell_states(const std::vector<std::string>& settings) {
  std::string states;
  std::string last;
  for (std::size_t i = 0; i < settings.size(); i += 2) {
    const std::string state =
        settings[i] + (i + 1 < settings.size() ? settings[i + 1] : std::string());
    if (state != last) {
      states += state;
    }
    last = state;
  }
  return states;
}

// From the start of the program on, every byte it writes is kept.
class RecordedRun {
 public:
  explicit RecordedRun(ProgramSetup setup) : calendar_(std::move(setup)) {
    calendar_.terminal().record_output();
  }
  CalendarRun& calendar() { return calendar_; }
  TerminalEmulator& terminal() { return calendar_.terminal(); }
  std::string bell_states_so_far() {
    output_ += terminal().take_recorded_output();
    return bell_states(bell_settings(output_));
  }
  // For bytes that may still be on their way, as those written just before a stop.
  ::testing::AssertionResult bell_states_become(const std::string& expected) {
    ::testing::AssertionResult reached = terminal().wait_until(
        [&] { return bell_states_so_far() == expected; }, "the bell's states expected");
    if (!reached) {
      reached << "\nthe bell's states: " << ::testing::PrintToString(bell_states_so_far());
    }
    return reached;
  }

 private:
  CalendarRun calendar_;
  std::string output_;
};

// The stopped program continued on a wiped terminal: its title drawn again,
// and with it its modes set again, ready for keys.
void continue_and_wait_for_the_title(RecordedRun& run) {
  run.terminal().wipe_screen();
  run.terminal().continue_in_foreground();
  ASSERT_TRUE(run.calendar().at_title_prompt());
}

class LinuxConsoleEnd : public ::testing::TestWithParam<EndingRequest> {};

TEST_P(LinuxConsoleEnd, TheBellSoundsThePcToneUntilTheDefaultsComeBack) {
  RecordedRun run(on_terminal_type("linux"));
  ASSERT_TRUE(run.calendar().open_month_view(U"10", U"1582"));
  EXPECT_EQ(run.bell_states_so_far(), pc_tone) << "while the program runs";

  if (GetParam().signal_number == 0) {
    run.terminal().send_bytes(break_key);
    run.terminal().type(U"+");  // at a single-key wait the break acts at the next key
  } else {
    run.terminal().send_signal(GetParam().signal_number);
  }
  ASSERT_EQ(run.terminal().wait_for_end(), exit_status(GetParam().status));
  EXPECT_EQ(run.bell_states_so_far(), pc_tone + console_defaults) << "after the end";
}

const EndingRequest every_ending[] = {
    {"BreakKey", 0, 0},
    {"Sigterm", SIGTERM, status_after_signal(SIGTERM)},
    {"Sighup", SIGHUP, status_after_signal(SIGHUP)},
};

INSTANTIATE_TEST_SUITE_P(Calendar, LinuxConsoleEnd, ::testing::ValuesIn(every_ending),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinuxConsole, AStopPutsTheDefaultsBackAndTheContinueThePcTone) {
  RecordedRun run(on_terminal_type("linux", JobControl::shell_keeping_modes));
  ASSERT_TRUE(run.calendar().at_title_prompt());
  EXPECT_EQ(run.bell_states_so_far(), pc_tone);

  run.terminal().send_signal(SIGTSTP);
  ASSERT_TRUE(run.terminal().wait_for_stop());
  EXPECT_TRUE(run.bell_states_become(pc_tone + console_defaults)) << "while stopped";

  continue_and_wait_for_the_title(run);
  run.terminal().press(VTERM_KEY_ENTER);
  ASSERT_TRUE(run.calendar().at_month_prompt()) << "ENTER ends the title's line again";
  EXPECT_EQ(run.bell_states_so_far(), pc_tone + console_defaults + pc_tone) << "continued";

  run.terminal().send_signal(SIGTERM);
  ASSERT_EQ(run.terminal().wait_for_end(), exit_status(status_after_signal(SIGTERM)));
  EXPECT_EQ(run.bell_states_so_far(), pc_tone + console_defaults + pc_tone + console_defaults);
}

// Output that no longer drains: the end drops it and gives the terminal back
// without blocking, the console's bell defaults with it.
TEST(LinuxConsole, AStuckEndPutsTheDefaultsBackToo) {
  RecordedRun run(on_terminal_type("linux"));
  ASSERT_TRUE(run.calendar().at_title_prompt());
  ASSERT_TRUE(block_the_output(run.terminal()));

  run.terminal().send_signal(SIGTERM);
  const std::optional<ProgramEnd> end =
      run.terminal().wait_for_end(stuck_end_deadline, OutputReading::leave_unread);
  ASSERT_TRUE(end.has_value()) << "still running";
  EXPECT_EQ(*end, exit_status(status_after_signal(SIGTERM)));
  EXPECT_TRUE(run.bell_states_become(pc_tone + console_defaults));
}

class OtherTerminalType : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherTerminalType, GetsNoBellSettings) {
  RecordedRun run(on_terminal_type(GetParam(), JobControl::shell_keeping_modes));
  ASSERT_TRUE(run.calendar().at_title_prompt());
  run.terminal().send_signal(SIGTSTP);
  ASSERT_TRUE(run.terminal().wait_for_stop());
  run.terminal().continue_in_foreground();
  run.terminal().send_signal(SIGTERM);
  ASSERT_EQ(run.terminal().wait_for_end(), exit_status(status_after_signal(SIGTERM)));
  EXPECT_EQ(run.bell_states_so_far(), "");
}

INSTANTIATE_TEST_SUITE_P(Calendar, OtherTerminalType,
                         ::testing::Values("xterm-256color", "vt100", "screen"),
                         testing::text_case_name);

}  // namespace
}  // namespace hmerologio::e2e
