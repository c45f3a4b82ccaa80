// The tone queue on a player's clock: beep returns at once, tones follow one
// another back to back, at most 32 wait behind the one that plays, and the
// queue plays out in order. The counting player's clock moves only when the
// test or the queue moves it, so no test here waits or depends on timing.
#include "console/tone_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/support/console_fakes.h"

namespace hmerologio::console {
namespace {

using testing::CountingTonePlayer;
using namespace std::chrono_literals;

constexpr TimerTicks L = tone_length;

TEST(Tone, IsThePcSpeakersTone) {
  EXPECT_NEAR(tone_frequency_hz, 799.7, 0.05);
  using Milliseconds = std::chrono::duration<double, std::milli>;
  EXPECT_NEAR(Milliseconds(tone_length).count(), 247.2, 0.05);
}

TEST(TimerTicks, ConvertExactlyOverLongSpans) {
  // A week of nanoseconds: a plain duration_cast would overflow on the way.
  constexpr std::chrono::nanoseconds week = std::chrono::hours(24 * 7);
  EXPECT_EQ(timer_ticks(week).count(), 24LL * 7 * 3600 * timer_clock_hz);
  EXPECT_EQ(nanoseconds(timer_ticks(week)), week);
  EXPECT_EQ(timer_ticks(1s + 1ns).count(), timer_clock_hz) << "rounded down to a whole tick";
  EXPECT_EQ(nanoseconds(TimerTicks{1}), 839ns) << "one tick is 838.1 ns, rounded up";
  EXPECT_EQ(nanoseconds(TimerTicks{timer_clock_hz + 1}), 1s + 839ns);
}

TEST(ToneQueue, TonesFollowOneAnotherBackToBack) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  tones.beep();
  tones.beep();
  EXPECT_TRUE(player.waits().empty()) << "beep returns at once";
  EXPECT_EQ(player.starts(), (std::vector<TimerTicks>{0 * L, 1 * L}));
  EXPECT_EQ(tones.waiting(), 1);

  tones.play_out();
  EXPECT_EQ(player.waits(), (std::vector<TimerTicks>{2 * L}))
      << "two tones sound as one span of 2 x 247.2 ms";
  EXPECT_EQ(tones.waiting(), 0);
}

TEST(ToneQueue, ATonePastTheLastStartsAtOnce) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  tones.beep();
  player.pass(L / 2);
  tones.beep();  // behind the playing tone
  player.pass(5 * L);
  tones.beep();  // the queue has been idle since 2 L
  EXPECT_EQ(player.starts(), (std::vector<TimerTicks>{0 * L, 1 * L, L / 2 + 5 * L}));
}

TEST(ToneQueue, BeepWaitsOnlyWhile32TonesWait) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i <= ToneQueue::max_waiting; ++i) {
    tones.beep();
  }
  EXPECT_TRUE(player.waits().empty()) << "one tone plays and 32 wait, without waiting";
  EXPECT_EQ(tones.waiting(), ToneQueue::max_waiting);

  tones.beep();  // the 34th
  EXPECT_EQ(player.waits(), (std::vector<TimerTicks>{1 * L}))
      << "it waits until the playing tone has finished and the next has started";
  ASSERT_EQ(player.starts().size(), std::size_t{ToneQueue::max_waiting + 2});
  EXPECT_EQ(player.starts().back(), (ToneQueue::max_waiting + 1) * L) << "and follows the last one";
  EXPECT_EQ(tones.waiting(), ToneQueue::max_waiting);

  player.pass(L / 2);
  tones.beep();  // waiting still, until the second tone's end
  ASSERT_EQ(player.waits().size(), 2u);
  EXPECT_EQ(player.waits().back(), 2 * L);
  EXPECT_EQ(tones.waiting(), ToneQueue::max_waiting);
}

TEST(ToneQueue, PlayOutWaitsForTheLastTonesEnd) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i < 5; ++i) {
    tones.beep();
  }
  player.pass(L);
  tones.play_out();
  EXPECT_EQ(player.waits(), (std::vector<TimerTicks>{5 * L}));
  EXPECT_EQ(player.played(), 5);
}

TEST(ToneQueue, DropWaitingKeepsOnlyThePlayingTone) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i < 5; ++i) {
    tones.beep();
  }
  player.pass(L + L / 4);  // the second tone plays
  tones.drop_waiting();
  EXPECT_EQ(player.starts(), (std::vector<TimerTicks>{0 * L, 1 * L}));
  EXPECT_EQ(tones.waiting(), 0);
  tones.play_out();
  EXPECT_EQ(player.waits(), (std::vector<TimerTicks>{2 * L})) << "the playing tone finishes";

  tones.beep();
  ASSERT_EQ(player.starts().size(), 3u);
  EXPECT_EQ(player.starts().back(), 2 * L) << "a new tone follows the one that finished";
}

TEST(ToneQueue, APlayerFallingSilentReleasesABlockedBeep) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i <= ToneQueue::max_waiting; ++i) {
    tones.beep();
  }
  player.end_the_program();
  tones.beep();  // would wait for room; the wait tells it that the program ends
  EXPECT_EQ(player.waits().size(), 1u);
  EXPECT_EQ(tones.waiting(), 0) << "the waiting tones are dropped";
  EXPECT_EQ(player.starts(), (std::vector<TimerTicks>{0 * L})) << "only the playing one sounds";

  tones.beep();
  tones.play_out();
  EXPECT_EQ(player.starts().size(), 1u) << "nothing sounds after the player fell silent";
  EXPECT_EQ(player.waits().size(), 1u) << "and nothing waits for it";
}

TEST(ToneQueue, AnEndDuringThePlayingOutStopsIt) {
  CountingTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i < 3; ++i) {
    tones.beep();
  }
  player.end_the_program();
  tones.play_out();
  EXPECT_EQ(player.starts(), (std::vector<TimerTicks>{0 * L}));
}

}  // namespace
}  // namespace hmerologio::console
