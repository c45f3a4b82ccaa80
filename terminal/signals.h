// The signals the program watches while it has the terminal: a resize, a stop
// and a continue, and every signal from outside whose default action would end
// the program, which ends it in order instead (SIGPIPE is ignored); and the
// break key, which the input relay reads and reports here as a signal would
// be. The handler only records what happened and wakes the threads that act
// on it through self-pipes; everything else happens on those threads, outside
// the handler.
#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <csignal>
#include <thread>
#include <utility>
#include <vector>

namespace hmerologio::terminal {

// What the handler has recorded. The take_ functions clear what they report.
bool break_signalled();
void clear_break_signal();
bool end_signalled();
bool take_stop_signal();
bool take_continue_signal();
bool take_resize_signal();

// The break key, read at any moment: sets the stop request and wakes the
// main thread's wait; and the watch over a stuck end too where the key ends
// the program at once. Elsewhere (at the navigation prompt) it takes effect
// only at the next key, maybe hours later, and until then a stall of the
// output is only a wait. Safe from any thread.
void request_break();
// The end that the break key asked for has begun: wakes the watch over a
// stuck end.
void begin_the_end();

// While it lives, the break key ends the program at once: the watch over a
// stuck end is woken the moment it is pressed, since what the wait draws
// meanwhile (after a resize, a continue) may be stuck.
class BreakEndsAtOnce {
 public:
  BreakEndsAtOnce();
  ~BreakEndsAtOnce();
  BreakEndsAtOnce(const BreakEndsAtOnce&) = delete;
  BreakEndsAtOnce& operator=(const BreakEndsAtOnce&) = delete;
};

// The exit status of an end the program was told to make: after the ending
// signal, or that of the break key.
int status_of_requested_end();
// Throws EndRequest with that status once a signal has told the program to end.
void end_if_signalled();

// A pipe whose ends neither block nor pass to other programs, {read end, write
// end}. Throws std::system_error when the pipe cannot be made.
std::array<int, 2> make_self_pipe();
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

// A pipe through which the signal handler wakes a thread blocked in poll();
// its write end is published for the handler while the pipe exists. Throws
// std::system_error when the pipe cannot be made.
class WakePipe {
 public:
  explicit WakePipe(WakeOn wake_on);
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int read_end() const { return ends_[0]; }
  void wake() const;
  void drain() const;

 private:
  std::array<int, 2> ends_{};
  std::atomic<int>& published_;
};

// Installs the handler for the watched signals and ignores SIGPIPE, and puts
// the old actions back.
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // Stops the whole program as the stop signal does by default, and returns
  // once it is continued.
  void stop_the_program();
  // Stops the program's process group as the terminal stops a background
  // process that would change its modes, and returns once continued: true, or
  // false at once when no stop could be had (the group is orphaned, or the
  // stop ignored).
  bool stop_for_the_terminal();

 private:
  void set_action(int signal_number, const struct sigaction& action);

  std::vector<std::pair<int, struct sigaction>> previous_;
};

// Whether the program's process group has the terminal, or a terminal without
// job control: a background process must not touch the terminal's modes.
bool in_the_foreground();

// While it lives, no signal reaches the calling thread; the threads started
// meanwhile keep that for their whole life. So every signal goes to the main
// thread, whose handlers have run before it goes on after a stop.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// A helper thread (a std::thread, or a std::jthread that can be asked to
// stop) that never takes a signal.
template <class Thread = std::thread, class Function>
Thread thread_without_signals(Function&& function) {
  const SignalsBlocked blocked;
  return Thread(std::forward<Function>(function));
}

}  // namespace hmerologio::terminal
