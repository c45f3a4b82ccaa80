#include "terminal/stuck_output_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "terminal/own_description.h"
#include "terminal/signals.h"
#include "terminal/terminal_modes.h"

namespace hmerologio::terminal {
namespace {

// How long an output section may make no progress once the end is asked for.
constexpr std::chrono::milliseconds stuck_output_deadline{400};

// Once the undeliverable output is dropped, the stuck writer gets this long,
// this many times, to finish its section; the output dropped again each time.
constexpr std::chrono::milliseconds section_end_wait{20};
constexpr int section_end_attempts = 5;

}  // namespace

StuckOutputWatch::StuckOutputWatch(const termios& found_modes,
                                   std::shared_ptr<const WakePipe> end_requests)
    : found_modes_(found_modes),
      terminal_(open_own_description(STDOUT_FILENO, O_WRONLY | O_NONBLOCK)),
      end_requests_(std::move(end_requests)) {
  thread_ = thread_without_signals([this] { run(); });
}

StuckOutputWatch::~StuckOutputWatch() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  end_requests_->wake();
  thread_.join();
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
  pollfd requests{end_requests_->read_end(), POLLIN, 0};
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
  [[maybe_unused]] const ssize_t written =
      write(terminal_.get(), exit_sequences.data(), exit_sequences.size());  // what fits
  set_modes_in_the_foreground(found_modes_);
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

OutputSection::OutputSection(StuckOutputWatch& watch) : lock_(watch.output_mutex()), watch_(watch) {
  watch_.begin_output();
}

OutputSection::~OutputSection() { watch_.end_output(); }

}  // namespace hmerologio::terminal
