// The tones on the terminal: the tone queue's player, each tone one bell of
// the session's bell player. The program's own waits for tones (the playing
// out at the end, a beep while 32 wait) act on the signals that come
// meanwhile, as the waits for keys do: an ending signal ends the run at once,
// and a stop stops it.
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
