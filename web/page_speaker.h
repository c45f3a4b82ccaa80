// The tone player on a web page: each tone a square wave, the PC speaker's
// waveform, scheduled ahead on the Web Audio clock so that queued tones sound
// back to back, with no timer between them.
//
// A browser keeps audio locked until the user's first key or click, and the
// page puts audio to rest between tones. While audio does not run, the
// player's clock is the page's wall clock, so that the queue's time passes and
// no wait depends on audio that may never start.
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
