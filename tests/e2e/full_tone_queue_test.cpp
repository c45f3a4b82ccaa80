// More tones than the queue holds: the program waits for room as often as it
// must, and every tone still reaches the terminal as a bell, none dropped.
// They come from Ctrl+G typed at a line entry, which takes every key in turn;
// the navigation prompt would drop the keys typed while a tone waits for room.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "console/tone_queue.h"
#include "tests/e2e/calendar_run.h"

namespace hmerologio::e2e {
namespace {

// The playing tone and the 32 waiting behind it, and a few more, each of
// which waits for the tone before it to end.
constexpr int tones_beyond_the_queue = 3;
constexpr int tones = 1 + console::ToneQueue::max_waiting + tones_beyond_the_queue;

TEST(FullToneQueue, EveryToneOfALineSoundsWhenTheQueueIsFull) {
  CalendarRun calendar;
  ASSERT_TRUE(calendar.at_title_prompt());
  TerminalEmulator& terminal = calendar.terminal();
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  terminal.send_bytes(std::string(tones, '\a') + "1");
  const auto playing_out = std::chrono::duration_cast<std::chrono::milliseconds>(
      console::nanoseconds(tones * console::tone_length));
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.bells() == tones; },
                                  "a bell for each Ctrl+G", playing_out + generous_deadline))
      << terminal.bells() << " bells";
  EXPECT_TRUE(terminal.wait_for_row(21, std::string(month_prompt) + "   1"))
      << "the key after the tones";
}

}  // namespace
}  // namespace hmerologio::e2e
