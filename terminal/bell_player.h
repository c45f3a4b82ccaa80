// The tone player on a terminal: each tone is one ring of the terminal bell,
// at the tone's start, rung by a thread of the player's own so that the
// program goes on while tones wait their turn; that thread takes no signal.
// Its clock is the steady clock.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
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

 private:
  void ring_bells(const std::stop_token& stop);

  std::function<void()> ring_;
  std::function<bool()> ending_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<console::TimerTicks> starts_;  // of the bells not yet rung, in order
  std::jthread thread_;                     // last: it uses everything above
};

}  // namespace hmerologio::terminal
