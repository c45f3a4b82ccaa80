#include "console/tone_queue.h"

namespace hmerologio::console {

ToneQueue::ToneQueue(TonePlayer& player) : player_(player), thread_([this] { run(); }) {}

ToneQueue::~ToneQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_ = 0;
  }
  changed_.notify_all();
  thread_.join();
}

void ToneQueue::beep() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_ < max_waiting || stopping_ || silent_; });
  if (silent_) {
    return;
  }
  ++waiting_;
  changed_.notify_all();
}

void ToneQueue::play_out() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (waiting_ == 0 && !playing_) || stopping_; });
}

void ToneQueue::drop_waiting() {
  std::lock_guard lock(mutex_);
  waiting_ = 0;
  changed_.notify_all();
}

int ToneQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void ToneQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waiting_ > 0 || stopping_; });
    if (stopping_) {
      return;
    }
    --waiting_;
    playing_ = true;
    changed_.notify_all();
    lock.unlock();
    const bool go_on = player_.play_tone();
    lock.lock();
    playing_ = false;
    if (!go_on) {
      silent_ = true;
      waiting_ = 0;
    }
    changed_.notify_all();
  }
}

}  // namespace hmerologio::console
