// A descriptor with one owner that closes it, as Android's unique_fd: a
// constructor that fails half way leaks none, and no lifetime hangs on the
// order in which members are declared.
#pragma once

#include <utility>

namespace hmerologio::terminal {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int descriptor) : descriptor_(descriptor) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : descriptor_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  // -1 when it owns none.
  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  // Hands the descriptor over to another owner (a FILE, say).
  int release() { return std::exchange(descriptor_, -1); }
  // Closes the descriptor owned so far and owns this one.
  void reset(int descriptor = -1);

 private:
  int descriptor_ = -1;
};

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// A pipe whose ends neither block nor pass to other programs. Throws
// std::system_error when the pipe cannot be made.
Pipe make_self_pipe();

}  // namespace hmerologio::terminal
