#include "terminal/wake_pipe.h"

#include <unistd.h>

#include <array>

namespace hmerologio::terminal {
namespace {

// The write ends of the pipes that wake the main thread's wait for a key and
// the watch over a stuck end, for the signal handler.
std::atomic<int> wake_pipe_write{-1};
std::atomic<int> end_pipe_write{-1};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

std::atomic<int>& published_write_end(WakeOn wake_on) {
  return wake_on == WakeOn::every_signal ? wake_pipe_write : end_pipe_write;
}

}  // namespace

void write_wake_byte(int write_end) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(write_end, &byte, 1);
}

void drain_pipe(int read_end) {
  std::array<char, 256> bytes;
  while (read(read_end, bytes.data(), bytes.size()) > 0) {
  }
}

void wake_the_pipe_for(WakeOn wake_on) { write_wake_byte(published_write_end(wake_on)); }

WakePipe::WakePipe(WakeOn wake_on)
    : pipe_(make_self_pipe()), published_(published_write_end(wake_on)) {
  published_ = pipe_.write_end.get();
}

// Unpublished before its ends close, so that the handler never writes to a
// descriptor that has meanwhile become another file's.
WakePipe::~WakePipe() { published_ = -1; }

}  // namespace hmerologio::terminal
