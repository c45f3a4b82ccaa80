// The tone queue: beep returns at once, at most 32 tones wait behind the one
// that plays, and the queue plays out in order.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "console/tone_queue.h"

namespace hmerologio::console {
namespace {

using namespace std::chrono_literals;

// A player whose tones last until the test lets them end, one at a time.
class GatedTonePlayer final : public TonePlayer {
 public:
  bool play_tone() override {
    std::unique_lock lock(mutex_);
    ++started_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_ > 0; });
    --released_;
    ++finished_;
    changed_.notify_all();
    return !silenced_;
  }

  // The tones that end from now on tell the queue to fall silent.
  void silence() {
    std::lock_guard lock(mutex_);
    silenced_ = true;
  }

  void release(int tones) {
    std::lock_guard lock(mutex_);
    released_ += tones;
    changed_.notify_all();
  }

  bool wait_until_started(int tones) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return started_ >= tones; });
  }

  int finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  int released_ = 0;
  int finished_ = 0;
  bool silenced_ = false;
};

TEST(ToneQueue, BeepReturnsAtOnceUntil32TonesWait) {
  GatedTonePlayer player;
  ToneQueue tones(player);
  tones.beep();
  ASSERT_TRUE(player.wait_until_started(1));
  for (int i = 0; i < ToneQueue::max_waiting; ++i) {
    tones.beep();  // would hang the test if it waited for the player
  }
  EXPECT_EQ(tones.waiting(), ToneQueue::max_waiting);

  auto blocked_beep = std::async(std::launch::async, [&] { tones.beep(); });
  EXPECT_EQ(blocked_beep.wait_for(100ms), std::future_status::timeout)
      << "a 34th tone must wait while 32 wait behind the playing one";

  player.release(1);  // the playing tone ends, the next starts, a place frees up
  ASSERT_EQ(blocked_beep.wait_for(10s), std::future_status::ready);
  EXPECT_TRUE(player.wait_until_started(2));
  EXPECT_EQ(tones.waiting(), ToneQueue::max_waiting);

  player.release(ToneQueue::max_waiting + 1);
  tones.play_out();
  EXPECT_EQ(player.finished(), ToneQueue::max_waiting + 2);
  EXPECT_EQ(tones.waiting(), 0);
}

TEST(ToneQueue, DropWaitingKeepsOnlyThePlayingTone) {
  GatedTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i < 5; ++i) {
    tones.beep();
  }
  ASSERT_TRUE(player.wait_until_started(1));
  tones.drop_waiting();
  player.release(1);
  tones.play_out();
  EXPECT_EQ(player.finished(), 1);
}

TEST(ToneQueue, APlayerFallingSilentReleasesABlockedBeep) {
  GatedTonePlayer player;
  ToneQueue tones(player);
  for (int i = 0; i <= ToneQueue::max_waiting; ++i) {
    tones.beep();
  }
  ASSERT_TRUE(player.wait_until_started(1));
  auto blocked_beep = std::async(std::launch::async, [&] { tones.beep(); });
  EXPECT_EQ(blocked_beep.wait_for(100ms), std::future_status::timeout);

  player.silence();
  player.release(1);
  ASSERT_EQ(blocked_beep.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(tones.waiting(), 0) << "the waiting tones are dropped";
  tones.beep();
  tones.play_out();
  EXPECT_EQ(player.finished(), 1) << "nothing sounds after the player fell silent";
}

}  // namespace
}  // namespace hmerologio::console
