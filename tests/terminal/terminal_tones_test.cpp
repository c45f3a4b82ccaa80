// The terminal's tones as the program plays them: the tone queue over
// TerminalTones, each tone one bell of the bell player, rung in order from the
// player's own thread; a silenced tone never rings; an ending signal ends the
// waits; a stop pauses the bells and their clock. No timing is asserted: each
// check waits for what must happen, with a generous deadline, and a case
// that needs one thing to come before another makes sure it did.
#include "terminal/terminal_tones.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "console/exit_status.h"
#include "terminal/bell_player.h"

namespace hmerologio::terminal {
namespace {

using console::TimerTicks;
using console::tone_length;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The rings, with the player's clock at each. While held, a ring waits to be
// let through, as a ring waits for the terminal's output.
class Bells {
 public:
  void ring(const BellPlayer& player) {
    std::unique_lock lock(mutex_);
    ++begun_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
    rung_at_.push_back(player.now());
    changed_.notify_all();
  }
  std::vector<TimerTicks> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return rung_at_.size() >= count; });
    return rung_at_;
  }
  std::size_t rung() {
    std::lock_guard lock(mutex_);
    return rung_at_.size();
  }
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void let_through() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  bool wait_for_a_ring_to_begin() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [this] { return begun_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TimerTicks> rung_at_;
  int begun_ = 0;
  bool held_ = false;
};

constexpr int sigterm_status = console::exit_status::after_signal(SIGTERM);

struct TerminalTonesTest : ::testing::Test {
  Bells bells;
  std::atomic<bool> ending{false};
  BellPlayer player{[this] { bells.ring(player); }, [this] { return ending.load(); }};
  // As the session's wait: the signals acted on, an ending one by its end.
  TerminalTones tones{player, [this](std::chrono::nanoseconds longest) {
                        if (ending) {
                          throw console::EndRequest{sigterm_status};
                        }
                        std::this_thread::sleep_for(longest);
                      }};
  console::ToneQueue queue{tones};
};

TEST_F(TerminalTonesTest, QueuedTonesRingOneAfterAnotherAtTheirStarts) {
  const TimerTicks start = tones.now();
  for (int i = 0; i < 3; ++i) {
    queue.beep();
  }
  queue.play_out();
  EXPECT_GE(tones.now(), start + 3 * tone_length) << "the playing out lasts the three tones";
  const std::vector<TimerTicks> rung = bells.wait_for(3);
  ASSERT_EQ(rung.size(), 3u);
  for (std::size_t i = 0; i < rung.size(); ++i) {
    EXPECT_GE(rung[i], start + static_cast<int>(i) * tone_length) << "bell " << i;
  }
}

// A wait that reaches its time says so, and the queue goes on sounding after
// it: a tone queued after a playing out still rings.
TEST_F(TerminalTonesTest, TheQueueSoundsOnAfterItsWaits) {
  EXPECT_TRUE(tones.wait_until(tones.now() + tone_length / 8));
  queue.beep();
  queue.play_out();
  queue.beep();
  queue.play_out();
  EXPECT_EQ(bells.wait_for(2).size(), 2u);
}

// The tones are queued while the clock stands still, so that the first is
// still playing when the others are dropped, however late this thread runs.
TEST_F(TerminalTonesTest, DroppedTonesNeverRing) {
  player.pause();
  for (int i = 0; i < 3; ++i) {
    queue.beep();
  }
  queue.drop_waiting();
  player.resume();
  tones.wait_until(tones.now() + 3 * tone_length);
  EXPECT_EQ(bells.wait_for(1).size(), 1u) << "only the tone that was playing rings";
}

TEST_F(TerminalTonesTest, AnEndingSignalEndsThePlayingOutAndNoBellRings) {
  ending = true;
  queue.beep();
  queue.beep();
  EXPECT_THROW(queue.play_out(), console::EndRequest);
  std::this_thread::sleep_for(console::nanoseconds(2 * tone_length));
  EXPECT_EQ(bells.rung(), 0u);
}

// A stop is no time of the tones: while paused the clock stands still, and
// after the resume it goes on from where it stood.
TEST_F(TerminalTonesTest, ThePausedClockStandsStill) {
  player.pause();
  const TimerTicks at_the_pause = tones.now();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(tones.now(), at_the_pause);
  const Clock::time_point before_the_resume = Clock::now();
  player.resume();
  const TimerTicks after_the_resume = tones.now();
  const TimerTicks since = console::timer_ticks(Clock::now() - before_the_resume);
  // Each reading of a clock is rounded down to a tick.
  constexpr TimerTicks rounding{2};
  EXPECT_GE(after_the_resume, at_the_pause);
  EXPECT_LE(after_the_resume, at_the_pause + since + rounding) << "the pause counted as time";
}

// The player's clock stands still: it reads the same over a span of many ticks.
void wait_until_paused(const BellPlayer& player) {
  for (;;) {
    const TimerTicks before = player.now();
    std::this_thread::sleep_for(1ms);
    if (player.now() == before) {
      return;
    }
  }
}

// A bell whose start passes during a stop rings after the continue, at its
// start on the player's clock, not while the program is stopped. The pause
// must begin before the start: where a loaded machine let this thread run
// too late for that, the bell rang before it, as it should, and the case is
// tried again with the next bell.
TEST_F(TerminalTonesTest, ABellDueDuringAPauseRingsOnlyAfterTheResume) {
  constexpr int most_tries = 20;
  for (int tries = 1;; ++tries) {
    const std::size_t rung_before = bells.rung();
    // The first bell rings at once; the player then waits for the second's start.
    tones.sound(tones.now());
    const TimerTicks start = tones.now() + tone_length;
    tones.sound(start);
    bells.wait_for(rung_before + 1);
    player.pause();
    if (tones.now() >= start) {
      player.resume();
      bells.wait_for(rung_before + 2);
      ASSERT_LT(tries, most_tries) << "the pause never began before the bell's start";
      continue;
    }
    std::this_thread::sleep_for(console::nanoseconds(2 * tone_length));  // past the start
    EXPECT_EQ(bells.rung(), rung_before + 1) << "rang while paused";
    player.resume();
    const std::vector<TimerTicks> rung = bells.wait_for(rung_before + 2);
    ASSERT_EQ(rung.size(), rung_before + 2);
    EXPECT_GE(rung.back(), start);
    return;
  }
}

// A ring that has begun (its bell taken off the queue, the terminal's output
// awaited) is over before pause() returns, so that no bell reaches the
// terminal once it has been given back at a stop. The ring is let through
// only once the pause has begun, which the clock standing still shows.
TEST_F(TerminalTonesTest, APauseWaitsForARingUnderWay) {
  bells.hold();
  tones.sound(tones.now());
  ASSERT_TRUE(bells.wait_for_a_ring_to_begin());
  std::atomic<std::size_t> rung_when_paused{0};
  std::thread stop([&] {
    player.pause();
    rung_when_paused = bells.rung();
  });
  wait_until_paused(player);
  bells.let_through();
  stop.join();
  EXPECT_EQ(rung_when_paused, 1u);
}

}  // namespace
}  // namespace hmerologio::terminal
