// The signals the program watches while it has the terminal: a resize, a stop
// and a continue, and every signal from outside whose default action would end
// the program, which ends it in order instead (SIGPIPE is ignored); and the
// break key, which the input relay reports here as a signal would be. The
// handler only records what happened and wakes the threads that act on it.
#pragma once

#include <csignal>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "terminal/wake_pipe.h"

namespace hmerologio::terminal {

// What the handler has recorded. The take_ functions clear what they report.
bool break_signalled();
void clear_break_signal();
bool end_signalled();
bool take_stop_signal();
bool take_continue_signal();
bool take_resize_signal();

// The break key, read at any moment: sets the stop request and wakes the main
// thread's wait; and the watch over a stuck end too where the key ends the
// program at once (a line entry). Elsewhere it takes effect only at the next
// key, maybe hours later, and until then a stall of the output is only a wait.
// Safe from any thread.
void request_break(const WakePipe& key_wait, const WakePipe& end_watch);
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

// Installs the handler for the watched signals and ignores SIGPIPE, and puts
// the old actions back; the pipes that the handler wakes stay open while it is
// installed.
class SignalHandlers {
 public:
  SignalHandlers(std::shared_ptr<const WakePipe> key_wait,
                 std::shared_ptr<const WakePipe> end_watch);
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

 private:
  void set_action(int signal_number, const struct sigaction& action);

  const std::shared_ptr<const WakePipe> key_wait_;
  const std::shared_ptr<const WakePipe> end_watch_;
  std::vector<std::pair<int, struct sigaction>> previous_;
};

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
