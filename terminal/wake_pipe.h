// The self-pipes through which a signal handler, or another thread, wakes a
// thread blocked in poll().
#pragma once

#include <atomic>

#include "terminal/unique_fd.h"

namespace hmerologio::terminal {

// Writes one byte that wakes the pipe's reader; safe in a signal handler, and
// nothing when the pipe is full or gone (its reader is awake anyway).
void write_wake_byte(int write_end);
// Reads every byte waiting in the pipe, without blocking.
void drain_pipe(int read_end);

// Which signals a wake pipe hears of.
enum class WakeOn {
  every_signal,  // the main thread's wait for a key
  end_request,   // the watch over a stuck end: an ending signal or the break key
};

// Wakes the pipe that hears of these, while one exists; safe in a signal
// handler.
void wake_the_pipe_for(WakeOn wake_on);

// A pipe whose write end is published for the signal handler while the pipe
// exists. Throws std::system_error when the pipe cannot be made.
class WakePipe {
 public:
  explicit WakePipe(WakeOn wake_on);
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int read_end() const { return pipe_.read_end.get(); }
  void wake() const { write_wake_byte(pipe_.write_end.get()); }
  void drain() const { drain_pipe(pipe_.read_end.get()); }

 private:
  Pipe pipe_;
  std::atomic<int>& published_;
};

}  // namespace hmerologio::terminal
