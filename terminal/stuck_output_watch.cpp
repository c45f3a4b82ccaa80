#include "terminal/stuck_output_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

namespace hmerologio::terminal {
namespace {

// How long an output section may make no progress once the end is asked for.
constexpr std::chrono::milliseconds stuck_output_deadline{400};

// Once the undeliverable output is dropped, the stuck writer gets this long,
// this many times, to finish its section; the output dropped again each time.
constexpr std::chrono::milliseconds section_end_wait{20};
constexpr int section_end_attempts = 5;

// A description of the terminal of the watch's own that never blocks, opened
// at the start: the run opens no file. None (-1) where the terminal has no name.
int terminal_written_without_blocking() {
  std::array<char, 256> name{};
  if (ttyname_r(STDOUT_FILENO, name.data(), name.size()) != 0) {
    return -1;
  }
  return open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

StuckOutputWatch::StuckOutputWatch(const termios& found_modes, std::timed_mutex& output_mutex)
    : found_modes_(found_modes),
      output_mutex_(output_mutex),
      terminal_(terminal_written_without_blocking()),
      thread_(thread_without_signals([this] { run(); })) {}

StuckOutputWatch::~StuckOutputWatch() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  end_requests_.wake();
  thread_.join();
  if (terminal_ >= 0) {
    close(terminal_);
  }
}

void StuckOutputWatch::set_exit_sequences(std::string sequences) {
  std::lock_guard lock(mutex_);
  exit_sequences_ = std::move(sequences);
}

void StuckOutputWatch::begin_output() {
  {
    std::lock_guard lock(mutex_);
    writing_ = true;
    ++sections_;
  }
  changed_.notify_all();
}

void StuckOutputWatch::end_output() {
  {
    std::lock_guard lock(mutex_);
    writing_ = false;
  }
  changed_.notify_all();
}

void StuckOutputWatch::run() {
  pollfd requests{end_requests_.read_end(), POLLIN, 0};
  while (poll(&requests, 1, -1) < 0 && errno == EINTR) {
  }
  watch_the_end();
}

void StuckOutputWatch::watch_the_end() {
  std::unique_lock lock(mutex_);
  while (!finished_) {
    if (!writing_) {
      changed_.wait(lock);
      continue;
    }
    const unsigned long section = sections_;
    const bool progress = changed_.wait_for(lock, stuck_output_deadline, [&] {
      return finished_ || !writing_ || sections_ != section;
    });
    if (!progress) {
      end_at_once(lock);
    }
  }
}

// The exit sequences go last: after the stuck section, and with no other
// section after them, since the watch keeps the output to itself.
void StuckOutputWatch::end_at_once(std::unique_lock<std::mutex>& lock) {
  const std::string exit_sequences = exit_sequences_;
  lock.unlock();  // the stuck writer ends its section under it
  drop_undeliverable_output();
  // One write, apart from the stuck writer; whatever does not fit is lost.
  [[maybe_unused]] const ssize_t written =
      write(terminal_, exit_sequences.data(), exit_sequences.size());
  if (in_the_foreground()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
  }
  _exit(status_of_requested_end());
}

// The stuck writer holds the output lock until its section is over. Stopping
// and restarting the output wakes it; what it still writes is dropped too.
void StuckOutputWatch::drop_undeliverable_output() {
  for (int attempt = 0; attempt < section_end_attempts; ++attempt) {
    tcflush(STDOUT_FILENO, TCOFLUSH);
    tcflow(STDOUT_FILENO, TCOOFF);
    tcflow(STDOUT_FILENO, TCOON);
    if (output_mutex_.try_lock_for(section_end_wait)) {
      tcflush(STDOUT_FILENO, TCOFLUSH);
      return;  // held to the end: the process ends with the watch holding it
    }
  }
}

OutputSection::OutputSection(std::timed_mutex& output_mutex, StuckOutputWatch& watch)
    : lock_(output_mutex), watch_(watch) {
  watch_.begin_output();
}

OutputSection::~OutputSection() { watch_.end_output(); }

}  // namespace hmerologio::terminal
