/*
 * Schedules tones back to back on a player and tracks the queue by the end time of the last one,
 * from which the unfinished and waiting counts are computed against the player's clock. Once a
 * wait on the player fails, the waiting tones are dropped and later beeps do nothing.
 */
#include "console/tone_queue.h"

#include <algorithm>

namespace hmerologio::console {

namespace {

constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// a / b rounded up, for a >= 0 and b > 0.
constexpr std::int64_t divide_rounding_up(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}

}  // namespace

TimerTicks timer_ticks(std::chrono::nanoseconds span) {
  // Converting whole seconds apart from the rest keeps the intermediate product small for long
  // spans.
  const std::int64_t seconds = span.count() / nanoseconds_per_second;
  const std::int64_t rest = span.count() % nanoseconds_per_second;
  return TimerTicks{seconds * timer_clock_hz + rest * timer_clock_hz / nanoseconds_per_second};
}

std::chrono::nanoseconds nanoseconds(TimerTicks span) {
  const std::int64_t seconds = span.count() / timer_clock_hz;
  const std::int64_t rest = span.count() % timer_clock_hz;
  // Rounding up keeps a non-negative span from coming out shorter than its ticks.
  return std::chrono::nanoseconds{
      seconds * nanoseconds_per_second +
      divide_rounding_up(rest * nanoseconds_per_second, timer_clock_hz)};
}

int tones_unfinished(TimerTicks last_end, TimerTicks now) {
  if (last_end <= now) {
    return 0;
  }
  // A started tone counts whole: 2.5 tone lengths left give 3, one playing and two waiting.
  return static_cast<int>(divide_rounding_up((last_end - now).count(), tone_length.count()));
}

void ToneQueue::beep() {
  if (silent_) {
    return;
  }
  TimerTicks now = player_.now();
  if (waiting() >= max_waiting) {
    // The playing tone ends where the 32 waiting behind it begin.
    if (!player_.wait_until(last_end_ - max_waiting * tone_length)) {
      fall_silent();
      return;
    }
    now = player_.now();
  }
  // A busy queue is extended without a gap; an idle one starts now.
  const TimerTicks start = std::max(last_end_, now);
  player_.sound(start);
  last_end_ = start + tone_length;
}

void ToneQueue::play_out() {
  if (!silent_ && !player_.wait_until(last_end_)) {
    fall_silent();
  }
}

void ToneQueue::drop_waiting() {
  const int unfinished = tones_unfinished(last_end_, player_.now());
  if (unfinished <= 1) {
    return;
  }
  last_end_ -= (unfinished - 1) * tone_length;  // the playing tone's end
  player_.silence_from(last_end_);
}

int ToneQueue::waiting() const {
  return std::max(tones_unfinished(last_end_, player_.now()) - 1, 0);
}

void ToneQueue::fall_silent() {
  drop_waiting();
  silent_ = true;
}

}  // namespace hmerologio::console
