// The end when the output is stuck. A terminal that stops reading (a stuck
// link, a paused terminal) blocks every write to it, and with it the orderly
// end. Once the program has been told to end, by a signal or the break key,
// an output section that makes no progress for a while ends the program at
// once: the undeliverable output is dropped and the terminal's modes are put
// back. Until then the watch sleeps in poll() and costs nothing.
#pragma once

#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "terminal/signals.h"

namespace hmerologio::terminal {

class StuckOutputWatch {
 public:
  // The modes are those to put back at a stuck end; they must outlive the watch.
  explicit StuckOutputWatch(const termios& found_modes);
  ~StuckOutputWatch();
  StuckOutputWatch(const StuckOutputWatch&) = delete;
  StuckOutputWatch& operator=(const StuckOutputWatch&) = delete;

  // Bracket everything written to the terminal.
  void begin_output();
  void end_output();

 private:
  void run();
  void watch_the_end();
  [[noreturn]] void end_at_once() const;

  const termios& found_modes_;
  WakePipe end_requests_{WakeOn::end_request};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool writing_ = false;
  unsigned long sections_ = 0;
  bool finished_ = false;
  std::thread thread_;
};

// Everything written to the terminal: one writer at a time, so that a bell
// rung from the tone player never lands inside a refresh, and watched for a
// stuck end.
class OutputSection {
 public:
  OutputSection(std::mutex& output_mutex, StuckOutputWatch& watch);
  ~OutputSection();
  OutputSection(const OutputSection&) = delete;
  OutputSection& operator=(const OutputSection&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
  StuckOutputWatch& watch_;
};

}  // namespace hmerologio::terminal
