// The terminal's input, read by a thread of its own and relayed to the
// terminal library through a pipe, byte for byte and in order, all but the
// break key's: Ctrl+\ (28) sets the stop request the moment it is read, also
// while the program draws, and goes no further. It reaches this program alone:
// the terminal's quit character is off while the program runs, so no signal
// goes to the process group, whatever started the program (a shell script, a
// wrapper that waits for it) and whatever the terminal's settings make of the
// quit character.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace hmerologio::terminal {

class InputRelay {
 public:
  // Paused at first: nothing is read before the program has the terminal.
  // Throws std::system_error when the pipes cannot be made.
  InputRelay();
  ~InputRelay();
  InputRelay(const InputRelay&) = delete;
  InputRelay& operator=(const InputRelay&) = delete;

  // The library's end of the relay, to read keys from.
  FILE* library_input() const { return library_input_; }
  // Readable while a byte waits for the library; hung up once the terminal
  // has gone away (a read error, the end of its input).
  int readable_end() const { return relayed_[0]; }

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
  bool paused_now() const;
  void run();
  bool wait_for_input_or_room(bool relaying);
  void take_from_terminal();
  void relay_pending();
  void lose_terminal();

  std::array<int, 2> relayed_{-1, -1};  // the bytes for the library
  std::array<int, 2> control_{-1, -1};  // wakes the thread for a pause or the end
  const int own_terminal_;              // the terminal, read without blocking; or -1
  const int terminal_;                  // the relay's end of the terminal
  FILE* library_input_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::string pending_;  // read from the terminal, not yet in the pipe
  bool pause_asked_ = true;
  bool paused_ = false;
  bool in_background_ = false;  // a read found the terminal the shell's
  bool terminal_lost_ = false;
  bool reading_over_ = false;  // the waiting keys dropped at the end
  bool finishing_ = false;
  std::size_t typed_ahead_ = 0;  // bytes still to read that were typed ahead
  std::thread thread_;           // last: it uses everything above
};

}  // namespace hmerologio::terminal
