#include "terminal/input_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "terminal/job_control.h"
#include "terminal/own_description.h"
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

// The library's end of the relayed bytes, which it reads keys from.
FILE* library_end_of(Pipe& relayed) {
  FILE* file = fdopen(relayed.read_end.get(), "r");
  if (file == nullptr) {
    throw std::system_error(errno, std::generic_category(), "fdopen");
  }
  relayed.read_end.release();  // the FILE closes it
  return file;
}

}  // namespace

InputRelay::InputRelay(std::shared_ptr<const WakePipe> key_wait,
                       std::shared_ptr<const WakePipe> end_watch)
    : InputRelay(std::move(key_wait), std::move(end_watch), make_self_pipe()) {}

// A relay's own description of the terminal never blocks, so that a read after
// a wait that found input needs no look first; standard input's description is
// the shell's too and stays as it was.
InputRelay::InputRelay(std::shared_ptr<const WakePipe> key_wait,
                       std::shared_ptr<const WakePipe> end_watch, Pipe relayed)
    : key_wait_(std::move(key_wait)),
      end_watch_(std::move(end_watch)),
      library_input_(library_end_of(relayed)),
      readable_end_(fileno(library_input_.get())),
      relayed_(std::move(relayed.write_end)),
      control_(make_self_pipe()),
      own_terminal_(open_own_description(STDIN_FILENO, O_RDONLY | O_NONBLOCK)),
      terminal_(own_terminal_.valid() ? own_terminal_.get() : STDIN_FILENO) {
  thread_ = thread_without_signals([this] { run(); });
}

InputRelay::~InputRelay() {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  write_wake_byte(control_.write_end.get());
  thread_.join();
}

void InputRelay::pause() {
  std::unique_lock lock(mutex_);
  pause_asked_ = true;
  write_wake_byte(control_.write_end.get());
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
  write_wake_byte(control_.write_end.get());
  changed_.wait(lock, [this] { return paused_; });
}

// After stop_reading(), so that no byte read before the drop reaches the
// library after it, and none typed after it is read.
void InputRelay::drop_waiting() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  tcflush(STDIN_FILENO, TCIFLUSH);
  drain_pipe(readable_end_);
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
  std::array<pollfd, 2> watched{pollfd{relaying ? relayed_.get() : terminal_,
                                       static_cast<short>(relaying ? POLLOUT : POLLIN), 0},
                                pollfd{control_.read_end.get(), POLLIN, 0}};
  while (poll(watched.data(), watched.size(), -1) < 0) {
    if (errno != EINTR) {
      return true;  // the read that follows finds out what is wrong
    }
  }
  if (watched[1].revents != 0) {
    drain_pipe(control_.read_end.get());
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
  if (!own_terminal_.valid()) {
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
      request_break(*key_wait_, *end_watch_);
      continue;
    }
    const std::size_t length = std::min(break_at, pending_.size());
    const ssize_t written = write(relayed_.get(), pending_.data(), length);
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
  relayed_.reset();
}

}  // namespace hmerologio::terminal
