#include "terminal/stuck_output_watch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace hmerologio::terminal {
namespace {

// How long an output section may make no progress once the end is asked for.
constexpr std::chrono::milliseconds stuck_output_deadline{400};

}  // namespace

StuckOutputWatch::StuckOutputWatch(const termios& found_modes)
    : found_modes_(found_modes), thread_([this] { run(); }) {}

StuckOutputWatch::~StuckOutputWatch() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  end_requests_.wake();
  thread_.join();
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
      end_at_once();
    }
  }
}

void StuckOutputWatch::end_at_once() const {
  tcflush(STDOUT_FILENO, TCOFLUSH);
  tcsetattr(STDIN_FILENO, TCSANOW, &found_modes_);
  _exit(status_of_requested_end());
}

OutputSection::OutputSection(std::mutex& output_mutex, StuckOutputWatch& watch)
    : lock_(output_mutex), watch_(watch) {
  watch_.begin_output();
}

OutputSection::~OutputSection() { watch_.end_output(); }

}  // namespace hmerologio::terminal
