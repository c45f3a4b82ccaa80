// The end of a run, the same on every backend: after the break key the queued
// tones play out and the status is 0; an end request ends the run at once with
// its status, also when it comes while those tones play out.
#include "console/end_of_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "console/console.h"
#include "tests/support/console_fakes.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::testing {
namespace {

constexpr int status_after_sigterm = console::exit_status::after_signal(SIGTERM);

// A player on which every wait for the tones is cut short by an ending signal.
class PlayerEndedWhileWaiting final : public console::TonePlayer {
 public:
  console::TimerTicks now() const override { return {}; }
  void sound(console::TimerTicks start) override { starts_.push_back(start); }
  void silence_from(console::TimerTicks from) override { silenced_from_.push_back(from); }
  bool wait_until(console::TimerTicks) override { throw console::EndRequest{status_after_sigterm}; }

  const std::vector<console::TimerTicks>& starts() const { return starts_; }
  const std::vector<console::TimerTicks>& silenced_from() const { return silenced_from_; }

 private:
  std::vector<console::TimerTicks> starts_;
  std::vector<console::TimerTicks> silenced_from_;
};

// A run that queues three tones, then meets the break key at the next text it
// writes; its exit status.
int run_with_three_tones_then_the_break(console::TonePlayer& player) {
  ScriptedTerminal terminal;
  return console::run_console(terminal, player, console::Lettering::latin,
                              [&](console::Console& console) {
                                for (int tone = 0; tone < 3; ++tone) {
                                  console.beep();
                                }
                                terminal.press_break();
                                console.print_text("x");
                                ADD_FAILURE() << "the break key was not acted on";
                              });
}

TEST(EndOfRun, AfterTheBreakKeyTheTonesPlayOutAndTheStatusIsZero) {
  CountingTonePlayer player;
  EXPECT_EQ(run_with_three_tones_then_the_break(player), console::exit_status::success);
  EXPECT_EQ(player.played(), 3);
  EXPECT_EQ(player.waits().size(), 1u) << "one wait, for the last tone's end";
}

TEST(EndOfRun, AnEndRequestWhileTheTonesPlayOutEndsTheRunWithItsStatus) {
  PlayerEndedWhileWaiting player;
  EXPECT_EQ(run_with_three_tones_then_the_break(player), status_after_sigterm);
  EXPECT_EQ(player.starts().size(), 3u);
  EXPECT_FALSE(player.silenced_from().empty()) << "the tones still waiting are dropped";
}

// What was drawn since the last wait reaches the last screen: the break key's
// end presents the screen once more.
TEST(EndOfRun, TheLastScreenHoldsWhatWasDrawnBeforeTheBreak) {
  ScriptedTerminal terminal;
  CountingTonePlayer player;
  console::run_console(terminal, player, console::Lettering::latin, [&](console::Console& console) {
    console.print_text("drawn");
    terminal.press_break();
    console.print_text(" and not drawn");
  });
  ASSERT_EQ(terminal.shown().size(), 1u) << "one screen, presented at the end";
  EXPECT_EQ(terminal.presented_text(), whole_screen("drawn\n"));
}

}  // namespace
}  // namespace hmerologio::testing
