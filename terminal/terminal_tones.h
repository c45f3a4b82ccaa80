// The tone queue's player on the terminal: each tone one bell. A wait for
// tones acts on signals as a wait for keys does, so that an ending signal
// ends the run at once and a stop stops it.
#pragma once

#include <chrono>
#include <functional>

#include "console/tone_queue.h"
#include "terminal/bell_player.h"

namespace hmerologio::terminal {

class TerminalTones final : public console::TonePlayer {
 public:
  // `wait_for_signals` waits at most the given time and acts on the signals
  // that came meanwhile; it throws EndRequest when one tells the program to end.
  using SignalWait = std::function<void(std::chrono::nanoseconds longest)>;

  TerminalTones(BellPlayer& bells, SignalWait wait_for_signals);

  console::TimerTicks now() const override { return bells_.now(); }
  void sound(console::TimerTicks start) override { bells_.sound(start); }
  void silence_from(console::TimerTicks from) override { bells_.silence_from(from); }
  // Throws EndRequest when a signal tells the program to end.
  bool wait_until(console::TimerTicks time) override;

 private:
  BellPlayer& bells_;
  SignalWait wait_for_signals_;
};

}  // namespace hmerologio::terminal
