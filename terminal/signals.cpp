#include "terminal/signals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "console/exit_status.h"

namespace hmerologio::terminal {
namespace {

std::atomic<bool> break_flag{false};
std::atomic<bool> resize_flag{false};
std::atomic<bool> stop_flag{false};
std::atomic<bool> continue_flag{false};
std::atomic<int> ending_signal{0};
// Whether the break key would end the program at once: a line entry waits.
std::atomic<bool> break_ends_at_once{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

constexpr int resize_signal = SIGWINCH;
constexpr int stop_signal = SIGTSTP;
constexpr int continue_signal = SIGCONT;
// The program's own pipes must never end it: a write to one whose reader is
// gone fails with EPIPE instead.
constexpr int broken_pipe_signal = SIGPIPE;

// A resize, a stop and a continue; and every signal sent from outside whose
// default action would end the program, which ends it in order instead;
// SIGQUIT too, which the terminal no longer sends for the break key. The
// faults the program raises on itself (SIGSEGV, SIGABRT and the like) keep
// their default, a core dump.
std::vector<int> watched_signals() {
  std::vector<int> signals{resize_signal, stop_signal, continue_signal, SIGTERM, SIGHUP,    SIGINT,
                           SIGQUIT,       SIGUSR1,     SIGUSR2,         SIGALRM, SIGVTALRM, SIGPROF,
                           SIGXCPU,       SIGXFSZ,     SIGPWR,          SIGPOLL};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) {
    signals.push_back(real_time);
  }
  return signals;
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case resize_signal:
      resize_flag = true;
      break;
    case stop_signal:
      stop_flag = true;
      break;
    case continue_signal:
      continue_flag = true;
      break;
    default:
      ending_signal = signal_number;
      wake_the_pipe_for(WakeOn::end_request);
      break;
  }
  wake_the_pipe_for(WakeOn::every_signal);
  errno = saved_errno;
}

}  // namespace

bool break_signalled() { return break_flag; }

void request_break(const WakePipe& key_wait, const WakePipe& end_watch) {
  break_flag = true;
  if (break_ends_at_once) {
    end_watch.wake();
  }
  key_wait.wake();
}

void begin_the_end() { wake_the_pipe_for(WakeOn::end_request); }

// Set before the stop request is looked at, as request_break() sets the
// request before it looks at this: one of the two wakes the watch.
BreakEndsAtOnce::BreakEndsAtOnce() {
  break_ends_at_once = true;
  if (break_flag) {
    begin_the_end();
  }
}

BreakEndsAtOnce::~BreakEndsAtOnce() { break_ends_at_once = false; }
void clear_break_signal() { break_flag = false; }
bool end_signalled() { return ending_signal != 0; }
bool take_stop_signal() { return stop_flag.exchange(false); }
bool take_continue_signal() { return continue_flag.exchange(false); }
bool take_resize_signal() { return resize_flag.exchange(false); }

int status_of_requested_end() {
  const int signal_number = ending_signal.load();
  return signal_number != 0 ? console::exit_status::after_signal(signal_number)
                            : console::exit_status::success;
}

void end_if_signalled() {
  if (end_signalled()) {
    throw console::EndRequest{status_of_requested_end()};
  }
}

SignalHandlers::SignalHandlers(std::shared_ptr<const WakePipe> key_wait,
                               std::shared_ptr<const WakePipe> end_watch)
    : key_wait_(std::move(key_wait)), end_watch_(std::move(end_watch)) {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : watched_signals()) {
    set_action(signal_number, action);
  }
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  set_action(broken_pipe_signal, ignored);
}

SignalHandlers::~SignalHandlers() {
  for (const auto& [signal_number, action] : previous_) {
    sigaction(signal_number, &action, nullptr);
  }
}

void SignalHandlers::set_action(int signal_number, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(signal_number, &action, &previous) == 0) {
    previous_.emplace_back(signal_number, previous);
  }
}

SignalsBlocked::SignalsBlocked() {
  sigset_t every_signal{};
  sigfillset(&every_signal);
  pthread_sigmask(SIG_BLOCK, &every_signal, &previous_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace hmerologio::terminal
