#include "terminal/session_port.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "console/exit_status.h"

namespace hmerologio::terminal {
namespace {

// A terminal that went away ends the program as its hangup signal would.
constexpr int lost_terminal_status = console::exit_status::after_signal(SIGHUP);

}  // namespace

std::optional<console::Key> SessionPort::take_key() {
  end_if_signalled();
  return session_.next_key();
}

// Blocks in poll() on the relayed keys and the wake pipe, with no timeout:
// nothing runs while the program waits.
void SessionPort::wait_for_key(console::BreakWakes wakes) {
  std::optional<BreakEndsAtOnce> break_ends_at_once;
  if (wakes == console::BreakWakes::yes) {
    break_ends_at_once.emplace();
  }
  const WakePipe& signal_wakes = session_.signal_wakes();
  for (;;) {
    std::array<pollfd, 2> watched{pollfd{session_.key_input(), POLLIN, 0},
                                  pollfd{signal_wakes.read_end(), POLLIN, 0}};
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw console::EndRequest{lost_terminal_status};
    }
    if (watched[1].revents != 0) {
      signal_wakes.drain();
      act_on_signals();
      if (wakes == console::BreakWakes::yes && break_signalled()) {
        return;
      }
    }
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw console::EndRequest{lost_terminal_status};
    }
    if ((watched[0].revents & POLLIN) != 0) {
      return;
    }
  }
}

void SessionPort::wait_for_signals(std::chrono::nanoseconds longest) {
  const WakePipe& signal_wakes = session_.signal_wakes();
  pollfd wake{signal_wakes.read_end(), POLLIN, 0};
  const auto wait_ms = std::chrono::ceil<std::chrono::milliseconds>(longest).count();
  if (poll(&wake, 1, static_cast<int>(wait_ms)) > 0) {
    signal_wakes.drain();
  }
  act_on_signals();
}

void SessionPort::act_on_signals() {
  end_if_signalled();
  // A continue follows every stop, the one the program makes itself included.
  const bool stopped = take_stop_signal();
  if (stopped) {
    session_.stop_as_asked();
    end_if_signalled();  // the continue came with it
  }
  if (take_continue_signal() || stopped) {
    take_resize_signal();  // the continue takes the size anyway
    session_.continue_after_stop();
  } else if (take_resize_signal()) {
    session_.follow_resize();
  }
}

// The end begins here: the stuck-output watch is woken, and nothing more is
// read from the terminal.
void SessionPort::clear_break_and_drop_keys() {
  clear_break_signal();
  begin_the_end();
  session_.stop_reading_and_drop_keys();
}

}  // namespace hmerologio::terminal
