// A terminal that stops reading blocks every write, and with it the orderly
// end. So once the end is asked for, output that makes no progress for a while
// ends the program at once: what cannot be delivered is dropped, the exit
// sequences are tried without blocking, and the modes are put back.
#pragma once

#include <termios.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "terminal/signals.h"

namespace hmerologio::terminal {

class StuckOutputWatch {
 public:
  // The modes are those to put back at a stuck end; they and the mutex that
  // every output section holds must outlive the watch.
  StuckOutputWatch(const termios& found_modes, std::timed_mutex& output_mutex);
  ~StuckOutputWatch();
  StuckOutputWatch(const StuckOutputWatch&) = delete;
  StuckOutputWatch& operator=(const StuckOutputWatch&) = delete;

  // What a stuck end writes last, once the terminal library has taken the
  // terminal over: the sequences that give the terminal back.
  void set_exit_sequences(std::string sequences);

  // Bracket everything written to the terminal.
  void begin_output();
  void end_output();

 private:
  void run();
  void watch_the_end();
  [[noreturn]] void end_at_once(std::unique_lock<std::mutex>& lock);
  void drop_undeliverable_output();

  const termios& found_modes_;
  std::timed_mutex& output_mutex_;
  // The terminal apart from the stuck writer, never blocking; or -1.
  const int terminal_;
  std::string exit_sequences_;  // guarded by mutex_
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
  OutputSection(std::timed_mutex& output_mutex, StuckOutputWatch& watch);
  ~OutputSection();
  OutputSection(const OutputSection&) = delete;
  OutputSection& operator=(const OutputSection&) = delete;

 private:
  std::lock_guard<std::timed_mutex> lock_;
  StuckOutputWatch& watch_;
};

}  // namespace hmerologio::terminal
