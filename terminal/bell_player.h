// The bells behind the terminal's tones, rung at their starts by a thread of
// their own so that the program never waits for one. Its clock stands still
// while the program is stopped, so that after a stop the tones keep their pace.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "console/tone_queue.h"

namespace hmerologio::terminal {

class BellPlayer {
 public:
  // `ring` rings the bell once; it is called from the player's thread.
  // `ending` tells whether the program is being ended from outside, after
  // which no bell rings any more.
  BellPlayer(std::function<void()> ring, std::function<bool()> ending);
  // Rings no more: the bells not yet rung are dropped.
  ~BellPlayer();
  BellPlayer(const BellPlayer&) = delete;
  BellPlayer& operator=(const BellPlayer&) = delete;

  // The player's clock, which never goes back.
  console::TimerTicks now() const;
  // Rings once at `start`, and returns at once.
  void sound(console::TimerTicks start);
  // The bells given to sound() for `from` or later never ring.
  void silence_from(console::TimerTicks from);

  // From a stop to its continue: no bell rings and the clock stands still.
  // pause() returns once a ring under way is over, so that no bell comes after
  // the terminal has been given back.
  void pause();
  void resume();

 private:
  void ring_bells(const std::stop_token& stop);
  console::TimerTicks now_locked() const;
  std::chrono::steady_clock::time_point steady_time_of(console::TimerTicks time) const;

  std::function<void()> ring_;
  std::function<bool()> ending_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  // Guarded by mutex_:
  std::deque<console::TimerTicks> starts_;             // of the bells not yet rung, in order
  std::chrono::steady_clock::duration stopped_for_{};  // the pauses before the last
  std::optional<std::chrono::steady_clock::time_point> paused_at_;
  bool ringing_ = false;  // ring_ runs, outside the lock
  std::jthread thread_;   // started once everything above is made
};

}  // namespace hmerologio::terminal
