// The tone player on a web page: each tone a square wave, the PC speaker's
// waveform, scheduled ahead on the Web Audio clock so that queued tones sound
// back to back, with no timer between them.
//
// A browser keeps audio locked until the user's first key or click. Until it
// runs, the player's clock is the page's wall clock and tones sound silently,
// so that the queue's time still passes and a tone never waits for audio
// that cannot start.
#pragma once

#include "console/tone_queue.h"

namespace hmerologio::web {

class PageSpeaker final : public console::TonePlayer {
 public:
  console::TimerTicks now() const override;
  void sound(console::TimerTicks start) override;
  void silence_from(console::TimerTicks from) override;
  bool wait_until(console::TimerTicks time) override;
};

}  // namespace hmerologio::web
