// The terminal's input, read by a thread of its own and relayed to the
// terminal library through a pipe, in order, all but the break key (Ctrl+\):
// that sets the stop request the moment it is read, even while the program
// draws, and reaches this program alone, with no signal to its process group.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "terminal/unique_fd.h"
#include "terminal/wake_pipe.h"

namespace hmerologio::terminal {

class InputRelay {
 public:
  // Paused at first: nothing is read before the program has the terminal. The
  // break key wakes the main thread's wait for a key and the watch over a
  // stuck end through these pipes. Throws std::system_error when the relay's
  // own pipes cannot be made.
  InputRelay(std::shared_ptr<const WakePipe> key_wait, std::shared_ptr<const WakePipe> end_watch);
  ~InputRelay();
  InputRelay(const InputRelay&) = delete;
  InputRelay& operator=(const InputRelay&) = delete;

  // The library's end of the relay, to read keys from.
  FILE* library_input() const { return library_input_.get(); }
  // Readable while a byte waits for the library; hung up once the terminal
  // has gone away (a read error, the end of its input).
  int readable_end() const { return readable_end_; }

  // While the program does not have the terminal (before it takes it, at a
  // stop, at the end) nothing is read from it: returns once no read is under
  // way and none will start before resume().
  void pause();
  void resume();

  // The first `bytes` bytes read were typed before the program took the
  // terminal, in modes that turned ENTER into a newline: each newline among
  // them reaches the library as ENTER.
  void take_newlines_typed_ahead_as_enter(std::size_t bytes);

  // At the end: reads no more of the terminal, whatever resume() says, so that
  // what is typed from here on stays in its input queue for the shell.
  void stop_reading();
  // Drops every byte typed before and not yet taken by the library, in the
  // terminal's input queue and in the relay.
  void drop_waiting();

 private:
  InputRelay(std::shared_ptr<const WakePipe> key_wait, std::shared_ptr<const WakePipe> end_watch,
             Pipe relayed);
  bool paused_now() const;
  void run();
  bool wait_for_input_or_room(bool relaying);
  void take_from_terminal();
  void relay_pending();
  void lose_terminal();

  struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };

  // Kept open while the thread may wake them.
  const std::shared_ptr<const WakePipe> key_wait_;
  const std::shared_ptr<const WakePipe> end_watch_;
  const std::unique_ptr<FILE, FileCloser> library_input_;  // owns the relayed bytes' read end
  const int readable_end_;                                 // library_input_'s
  UniqueFd relayed_;             // the relayed bytes' write end; closed once the terminal is lost
  const Pipe control_;           // wakes the thread for a pause or the end
  const UniqueFd own_terminal_;  // the terminal, read without blocking; or none
  const int terminal_;           // the relay's end of the terminal
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::string pending_;  // read from the terminal, not yet in the pipe
  bool pause_asked_ = true;
  bool paused_ = false;
  bool in_background_ = false;  // a read found the terminal the shell's
  bool terminal_lost_ = false;
  bool reading_over_ = false;  // at the end: the terminal is left to the shell
  bool finishing_ = false;
  std::size_t typed_ahead_ = 0;  // bytes still to read that were typed ahead
  std::thread thread_;           // started once everything above is made
};

}  // namespace hmerologio::terminal
