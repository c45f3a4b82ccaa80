/*
 * Closes owned descriptors as they are replaced, and opens pipes already owned at both ends.
 */
#include "terminal/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace hmerologio::terminal {

void UniqueFd::reset(int descriptor) {
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
  descriptor_ = descriptor;
}

Pipe make_self_pipe() {
  std::array<int, 2> ends{};
  // Flags set at creation leave no moment when another thread's fork and exec could inherit the
  // ends.
  if (pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

}  // namespace hmerologio::terminal
