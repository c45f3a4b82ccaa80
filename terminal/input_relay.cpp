#include "terminal/input_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "terminal/signals.h"

namespace hmerologio::terminal {
namespace {

// Ctrl+\, the break key.
constexpr char break_byte = 0x1C;
constexpr char newline = '\n';
constexpr char enter = '\r';
constexpr std::size_t most_read_at_once = 256;
// As ps, top and the debugger show the thread.
constexpr const char* thread_name = "input-relay";

// A description of the terminal of the relay's own, whose reads never block,
// so that a read after a wait that found input needs no look first; standard
// input's description is the shell's too and stays as it was. None (-1) where
// the terminal has no name to open.
int terminal_read_without_blocking() {
  std::array<char, 256> name{};
  if (ttyname_r(STDIN_FILENO, name.data(), name.size()) != 0) {
    return -1;
  }
  return open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Whether the terminal is another process group's: the shell's, while the
// program is in the background. A terminal that has gone away is no one's.
bool terminal_is_anothers() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner >= 0 && owner != getpgrp();
}

}  // namespace

InputRelay::InputRelay()
    : relayed_(make_self_pipe()),
      control_(make_self_pipe()),
      own_terminal_(terminal_read_without_blocking()),
      terminal_(own_terminal_ >= 0 ? own_terminal_ : STDIN_FILENO) {
  library_input_ = fdopen(relayed_[0], "r");
  if (library_input_ == nullptr) {
    throw std::system_error(errno, std::generic_category(), "fdopen");
  }
  thread_ = thread_without_signals([this] { run(); });
}

InputRelay::~InputRelay() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  write_wake_byte(control_[1]);
  thread_.join();
  std::fclose(library_input_);  // and with it the pipe's read end
  if (relayed_[1] >= 0) {
    close(relayed_[1]);
  }
  close(control_[0]);
  close(control_[1]);
  if (own_terminal_ >= 0) {
    close(own_terminal_);
  }
}

void InputRelay::pause() {
  std::unique_lock lock(mutex_);
  pause_asked_ = true;
  write_wake_byte(control_[1]);
  changed_.wait(lock, [this] { return paused_; });
}

void InputRelay::resume() {
  {
    std::lock_guard lock(mutex_);
    pause_asked_ = false;
    in_background_ = false;
  }
  changed_.notify_all();
}

void InputRelay::take_newlines_typed_ahead_as_enter(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  typed_ahead_ = bytes;
}

void InputRelay::stop_reading() {
  std::unique_lock lock(mutex_);
  reading_over_ = true;
  write_wake_byte(control_[1]);
  changed_.wait(lock, [this] { return paused_; });
}

// After stop_reading(), so that no byte read before the drop reaches the
// library after it, and none typed after it is read.
void InputRelay::drop_waiting() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  tcflush(STDIN_FILENO, TCIFLUSH);
  drain_pipe(relayed_[0]);
}

bool InputRelay::paused_now() const {
  return pause_asked_ || in_background_ || terminal_lost_ || reading_over_;
}

// Reads only what the terminal has waiting, and relays only what the pipe
// has room for, so that the lock is never held through a wait.
void InputRelay::run() {
  pthread_setname_np(pthread_self(), thread_name);
  std::unique_lock lock(mutex_);
  while (!finishing_) {
    if (paused_now()) {
      paused_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return finishing_ || !paused_now(); });
      paused_ = false;
      continue;
    }
    const bool relaying = !pending_.empty();
    lock.unlock();
    const bool ready = wait_for_input_or_room(relaying);
    lock.lock();
    if (!ready) {
      continue;  // a pause or the end, looked at above
    }
    if (relaying) {
      relay_pending();
    } else {
      take_from_terminal();
    }
  }
}

// Until the terminal has input (or the pipe room for what is pending), or the
// thread is woken for a pause or the end: false then.
bool InputRelay::wait_for_input_or_room(bool relaying) {
  std::array<pollfd, 2> watched{pollfd{relaying ? relayed_[1] : terminal_,
                                       static_cast<short>(relaying ? POLLOUT : POLLIN), 0},
                                pollfd{control_[0], POLLIN, 0}};
  while (poll(watched.data(), watched.size(), -1) < 0) {
    if (errno != EINTR) {
      return true;  // the read that follows finds out what is wrong
    }
  }
  if (watched[1].revents != 0) {
    drain_pipe(control_[0]);
    return false;
  }
  return true;
}

// A wait that found input, and a read that finds none or fails, tell of a
// terminal that has gone away; a read that fails in the background does not:
// the terminal is the shell's until the program is given it again and resumes
// the relay. Standard input's own description blocks, so its read waits for a
// look at what it has.
void InputRelay::take_from_terminal() {
  std::size_t most = most_read_at_once;
  if (own_terminal_ < 0) {
    int available = 0;
    if (ioctl(terminal_, FIONREAD, &available) != 0 || available <= 0) {
      lose_terminal();
      return;
    }
    most = std::min(static_cast<std::size_t>(available), most);
  }
  std::array<char, most_read_at_once> bytes;
  const ssize_t length = read(terminal_, bytes.data(), most);
  if (length > 0) {
    const std::size_t typed_ahead = std::min(typed_ahead_, static_cast<std::size_t>(length));
    std::replace(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(typed_ahead), newline,
                 enter);
    typed_ahead_ -= typed_ahead;
    pending_.append(bytes.data(), static_cast<std::size_t>(length));
    relay_pending();
  } else if (length < 0 && errno == EIO && terminal_is_anothers()) {
    in_background_ = true;
  } else if (!(length < 0 && (errno == EINTR || errno == EAGAIN))) {
    lose_terminal();
  }
}

// The bytes in order, each break key taken out where it stands: the keys
// typed before it reach the library first.
void InputRelay::relay_pending() {
  while (!pending_.empty()) {
    const std::size_t break_at = pending_.find(break_byte);
    if (break_at == 0) {
      pending_.erase(0, 1);
      request_break();
      continue;
    }
    const std::size_t length = std::min(break_at, pending_.size());
    const ssize_t written = write(relayed_[1], pending_.data(), length);
    if (written < 0 && errno == EPIPE) {
      lose_terminal();  // the library's end is gone: there is no one to relay to
      return;
    }
    if (written <= 0) {
      return;  // no room: the rest once the library has read
    }
    pending_.erase(0, static_cast<std::size_t>(written));
  }
}

// The library's wait for a key sees the pipe hung up, as it would the terminal.
void InputRelay::lose_terminal() {
  terminal_lost_ = true;
  pending_.clear();
  close(relayed_[1]);
  relayed_[1] = -1;
}

}  // namespace hmerologio::terminal
