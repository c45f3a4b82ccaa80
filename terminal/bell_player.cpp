/*
 * Rings queued bells at their starts from one thread, which sleeps until the first start comes or
 * the state under the mutex changes. Starts are counted on the steady clock less all time spent
 * paused, so a bell due in a second is still due in a second after a stop. After each wait the
 * thread looks at the shared state afresh.
 */
#include "terminal/bell_player.h"

#include <chrono>
#include <utility>

#include "terminal/signals.h"

namespace hmerologio::terminal {
namespace {

using console::TimerTicks;
using Clock = std::chrono::steady_clock;

Clock::duration duration_of(TimerTicks time) {
  return std::chrono::duration_cast<Clock::duration>(console::nanoseconds(time));
}

}  // namespace

BellPlayer::BellPlayer(std::function<void()> ring, std::function<bool()> ending)
    : ring_(std::move(ring)), ending_(std::move(ending)) {
  thread_ = thread_without_signals<std::jthread>(
      [this](const std::stop_token& stop) { ring_bells(stop); });
}

BellPlayer::~BellPlayer() {
  // Both waits take the stop token, so this ends them; join() then waits out a ring under way.
  thread_.request_stop();
  thread_.join();
}

TimerTicks BellPlayer::now() const {
  std::lock_guard lock(mutex_);
  return now_locked();
}

TimerTicks BellPlayer::now_locked() const {
  const Clock::time_point steady_now = paused_at_.value_or(Clock::now());
  return console::timer_ticks(steady_now.time_since_epoch() - stopped_for_);
}

Clock::time_point BellPlayer::steady_time_of(TimerTicks time) const {
  return Clock::time_point(duration_of(time) + stopped_for_);
}

void BellPlayer::pause() {
  std::unique_lock lock(mutex_);
  // A second pause() keeps the first moment. No wake is needed: the timed wait checks paused_at_
  // before it lets a bell ring.
  if (!paused_at_) {
    paused_at_ = Clock::now();
  }
  changed_.wait(lock, [this] { return !ringing_; });
}

void BellPlayer::resume() {
  {
    std::lock_guard lock(mutex_);
    if (!paused_at_) {
      return;
    }
    // Paused at 10 s with 2 s stopped before, the clock stands at 8 s; resumed at 15 s, the sum is
    // 7 s and it goes on from 8 s.
    stopped_for_ += Clock::now() - *paused_at_;
    paused_at_.reset();
  }
  changed_.notify_all();
}

void BellPlayer::sound(TimerTicks start) {
  {
    std::lock_guard lock(mutex_);
    // Only the front is awaited, so starts must come in ascending order.
    starts_.push_back(start);
  }
  changed_.notify_all();
}

void BellPlayer::silence_from(TimerTicks from) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(starts_, [from](TimerTicks start) { return start >= from; });
  }
  changed_.notify_all();
}

// Rings each bell at its start; a bell dropped while its turn is awaited is
// never rung. While paused, none rings; a resume makes the wait start again,
// since the start then lies later on the steady clock.
void BellPlayer::ring_bells(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (starts_.empty() || paused_at_) {
      changed_.wait(lock, stop, [this] { return !starts_.empty() && !paused_at_; });
      continue;
    }
    const TimerTicks start = starts_.front();
    // The deadline below is fixed when the wait begins; this copy reveals a pause and resume that
    // both passed during it.
    const Clock::duration stopped_for = stopped_for_;
    const bool dropped = changed_.wait_until(lock, stop, steady_time_of(start), [&] {
      return starts_.empty() || starts_.front() != start || paused_at_ ||
             stopped_for_ != stopped_for;
    });
    if (dropped || stop.stop_requested()) {
      continue;
    }
    starts_.pop_front();
    if (!ending_()) {
      // Set before unlocking, so that pause() cannot miss this ring.
      ringing_ = true;
      lock.unlock();
      ring_();
      lock.lock();
      ringing_ = false;
      changed_.notify_all();
    }
  }
}

}  // namespace hmerologio::terminal
