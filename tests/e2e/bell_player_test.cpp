// The terminal's tone player: each tone one bell, rung in order from the
// player's own thread; a silenced tone never rings; the end request stops the
// waits. No timing is asserted: each check waits for what must happen, with
// a generous deadline.
#include "terminal/bell_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace hmerologio::terminal {
namespace {

using console::TimerTicks;
using console::tone_length;
using namespace std::chrono_literals;

// The rings, with the player's clock at each.
class Bells {
 public:
  void ring(TimerTicks at) {
    std::lock_guard lock(mutex_);
    rung_at_.push_back(at);
    changed_.notify_all();
  }
  std::vector<TimerTicks> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return rung_at_.size() >= count; });
    return rung_at_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<TimerTicks> rung_at_;
};

struct BellPlayerFixture : ::testing::Test {
  Bells bells;
  std::atomic<bool> ending{false};
  BellPlayer player{[this] { bells.ring(player.now()); }, [this] { return ending.load(); }};
};

TEST_F(BellPlayerFixture, RingsEachToneAtItsStartInOrder) {
  const TimerTicks start = player.now();
  player.sound(start);
  player.sound(start + tone_length);
  const std::vector<TimerTicks> rung = bells.wait_for(2);
  ASSERT_EQ(rung.size(), 2u);
  EXPECT_GE(rung[0], start);
  EXPECT_GE(rung[1], start + tone_length) << "the second bell waits for its turn";
}

TEST_F(BellPlayerFixture, ASilencedToneNeverRings) {
  const TimerTicks start = player.now();
  player.sound(start + tone_length);
  player.silence_from(start + tone_length);
  player.sound(start + 2 * tone_length);
  const std::vector<TimerTicks> rung = bells.wait_for(1);
  ASSERT_EQ(rung.size(), 1u);
  EXPECT_GE(rung[0], start + 2 * tone_length)
      << "the first bell to ring is the one after the silenced";
  ASSERT_TRUE(player.wait_until(start + 3 * tone_length));
  EXPECT_EQ(bells.wait_for(1).size(), 1u);
}

TEST_F(BellPlayerFixture, AWaitReachesItsTime) {
  const TimerTicks until = player.now() + tone_length / 4;
  EXPECT_TRUE(player.wait_until(until));
  EXPECT_GE(player.now(), until);
}

TEST_F(BellPlayerFixture, TheEndStopsAWait) {
  ending = true;
  EXPECT_FALSE(player.wait_until(player.now() + 100 * tone_length))
      << "returns at once, not in 25 s";
}

// A stop is no time of the tones': while paused the clock stands still, and
// after the resume it goes on from where it stood.
TEST_F(BellPlayerFixture, ThePausedClockStandsStill) {
  player.pause();
  const TimerTicks at_the_pause = player.now();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(player.now(), at_the_pause);
  player.resume();
  EXPECT_GE(player.now(), at_the_pause);
  EXPECT_LT(player.now(), at_the_pause + 100 * tone_length) << "the pause counted as time";
}

TEST_F(BellPlayerFixture, AfterTheResumeTheBellsRingAgain) {
  player.pause();
  player.sound(player.now());
  player.resume();
  EXPECT_EQ(bells.wait_for(1).size(), 1u);
}

}  // namespace
}  // namespace hmerologio::terminal
