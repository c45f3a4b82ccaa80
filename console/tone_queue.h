// Tones queued by `beep` and sounded one after another, the PC speaker's tone.
//
// The queue needs no thread: each tone starts where the one before it ends, so
// the whole queue is the time its last tone ends. The player schedules each
// tone on its own clock (a bell-ringing thread, or the page's audio clock).
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace hmerologio::console {

// The PC's timer input clock, 1193182 Hz: the speaker's pitch and the tone's
// length are both divisions of it.
inline constexpr std::int64_t timer_clock_hz = 1'193'182;
// Time counted in whole ticks of that clock.
using TimerTicks = std::chrono::duration<std::int64_t, std::ratio<1, timer_clock_hz>>;

// The tone: the timer clock divided by 1492 (about 799.7 Hz), lasting 144
// ticks of the same clock divided by 2048 (about 247.2 ms), with no pause after it.
inline constexpr std::int64_t tone_divisor = 1492;
inline constexpr TimerTicks tone_length{144 * 2048};
inline constexpr double tone_frequency_hz = static_cast<double>(timer_clock_hz) / tone_divisor;

// Where the tones sound, and the clock they sound by.
class TonePlayer {
 public:
  virtual ~TonePlayer() = default;

  // The player's clock, which never goes back.
  virtual TimerTicks now() const = 0;
  // Sounds one tone from `start` (now or later) for tone_length, and returns
  // at once.
  virtual void sound(TimerTicks start) = 0;
  // The tones given to `sound` that start at `from` or later must not sound.
  virtual void silence_from(TimerTicks from) = 0;
  // Returns once the clock has reached `time`. Returns false, perhaps sooner,
  // when no more tones should sound because the program is being ended from
  // outside; the queue then falls silent, so that a beep waiting for room
  // cannot hold up the program's end.
  virtual bool wait_until(TimerTicks time) = 0;
};

class ToneQueue {
 public:
  // At most this many tones wait behind the one that is playing.
  static constexpr int max_waiting = 32;

  explicit ToneQueue(TonePlayer& player) : player_(player) {}
  ToneQueue(const ToneQueue&) = delete;
  ToneQueue& operator=(const ToneQueue&) = delete;

  // Queues one tone and returns at once; waits only while 32 tones wait,
  // until the playing one has finished and the next has started. Once the
  // player has fallen silent, drops the tone and returns at once.
  void beep();
  // Returns when every queued tone has played to its end.
  void play_out();
  // Forgets the tones that wait; the one playing finishes.
  void drop_waiting();

  // The tones that wait behind the playing one, now.
  int waiting() const;

 private:
  void fall_silent();

  TonePlayer& player_;
  TimerTicks last_end_{};  // when the last tone queued ends, on the player's clock
  bool silent_ = false;
};

// A span of time in timer ticks, rounded down to a whole tick, and back in
// nanoseconds, rounded up; exact for spans far longer than any run, where a
// plain duration_cast would overflow after hours.
TimerTicks timer_ticks(std::chrono::nanoseconds span);
std::chrono::nanoseconds nanoseconds(TimerTicks span);

// The tones of a queue whose last tone ends at `last_end` that have not yet
// finished at `now`: the playing one and those waiting behind it.
int tones_unfinished(TimerTicks last_end, TimerTicks now);

}  // namespace hmerologio::console
