// The tone player on a terminal: each tone is one ring of the terminal bell,
// at the tone's start, rung by a thread of the player's own so that the
// program goes on while tones wait their turn; that thread takes no signal.
// Its clock is the steady clock, less the time the program spent stopped: it
// stands still from pause() to resume(), so that after a stop the tones go on
// at their pace instead of ringing at once all that the stop made overdue.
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

class BellPlayer final : public console::TonePlayer {
 public:
  // `ring` rings the bell once; it is called from the player's thread.
  // `ending` tells whether the program is being ended from outside, after
  // which no tone sounds any more.
  BellPlayer(std::function<void()> ring, std::function<bool()> ending);
  // Rings no more: the bells not yet rung are dropped.
  ~BellPlayer() override;

  console::TimerTicks now() const override;
  void sound(console::TimerTicks start) override;
  void silence_from(console::TimerTicks from) override;
  bool wait_until(console::TimerTicks time) override;

  // From a stop to its continue: no bell rings and the clock stands still.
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
  std::jthread thread_;  // last: it uses everything above
};

}  // namespace hmerologio::terminal
