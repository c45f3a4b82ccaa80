// A terminal that stops reading blocks every write, and with it the orderly
// end. So once the end is asked for, output that makes no progress for a while
// ends the program at once: what cannot be delivered is dropped, the exit
// sequences are tried without blocking, and the modes are put back.
#pragma once

#include <termios.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "terminal/unique_fd.h"
#include "terminal/wake_pipe.h"

namespace hmerologio::terminal {

class StuckOutputWatch {
 public:
  // The modes are those to put back at a stuck end; the watch begins once the
  // pipe tells of an end request.
  StuckOutputWatch(const termios& found_modes, std::shared_ptr<const WakePipe> end_requests);
  ~StuckOutputWatch();
  StuckOutputWatch(const StuckOutputWatch&) = delete;
  StuckOutputWatch& operator=(const StuckOutputWatch&) = delete;

  // What a stuck end writes last, once the terminal library has taken the
  // terminal over: the sequences that give the terminal back.
  void set_exit_sequences(std::string sequences);

  // Held by every output section, and taken over by a stuck end.
  std::timed_mutex& output_mutex() { return output_mutex_; }
  // Bracket everything written to the terminal.
  void begin_output();
  void end_output();

 private:
  void run();
  void watch_the_end();
  [[noreturn]] void end_at_once(std::unique_lock<std::mutex>& lock);
  void drop_undeliverable_output();

  const termios found_modes_;
  std::timed_mutex output_mutex_;
  // A description of the terminal of the watch's own, which never blocks, to
  // write to it apart from the stuck writer; opened at the start, since the
  // run opens no file.
  const UniqueFd terminal_;
  const std::shared_ptr<const WakePipe> end_requests_;
  std::string exit_sequences_;  // guarded by mutex_
  std::mutex mutex_;
  std::condition_variable changed_;
  bool writing_ = false;
  unsigned long sections_ = 0;
  bool finished_ = false;
  std::thread thread_;  // started once everything above is made
};

// Everything written to the terminal: one writer at a time, so that a bell
// rung from the tone player never lands inside a refresh, and watched for a
// stuck end.
class OutputSection {
 public:
  explicit OutputSection(StuckOutputWatch& watch);
  ~OutputSection();
  OutputSection(const OutputSection&) = delete;
  OutputSection& operator=(const OutputSection&) = delete;

 private:
  std::lock_guard<std::timed_mutex> lock_;
  StuckOutputWatch& watch_;
};

}  // namespace hmerologio::terminal
