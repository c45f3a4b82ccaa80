#include "web/page_speaker.h"

#include <emscripten.h>

#include <cmath>

// The page's side, in web/page/tones.js; times in seconds on the page's tone clock.
EM_JS(double, page_tone_clock, (), { return page.tones.clock(); });
EM_JS(void, page_sound, (double start, double end, double frequency),
      { page.tones.sound(start, end, frequency); });
EM_JS(void, page_silence_from, (double from), { page.tones.silenceFrom(from); });
EM_ASYNC_JS(void, page_clock_reaches, (double time), { await page.tones.clockReaches(time); });

namespace hmerologio::web {
namespace {

using console::TimerTicks;

double seconds(TimerTicks time) {
  return static_cast<double>(time.count()) / console::timer_clock_hz;
}

}  // namespace

TimerTicks PageSpeaker::now() const {
  return TimerTicks{
      static_cast<TimerTicks::rep>(std::floor(page_tone_clock() * console::timer_clock_hz))};
}

// The end is handed over as the next tone's start is, so that the two meet
// exactly on the audio clock.
void PageSpeaker::sound(TimerTicks start) {
  page_sound(seconds(start), seconds(start + console::tone_length), console::tone_frequency_hz);
}

void PageSpeaker::silence_from(TimerTicks from) { page_silence_from(seconds(from)); }

bool PageSpeaker::wait_until(TimerTicks time) {
  while (now() < time) {
    page_clock_reaches(seconds(time));
  }
  return true;  // nothing ends the program on a page from outside
}

}  // namespace hmerologio::web
