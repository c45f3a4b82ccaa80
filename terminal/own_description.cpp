/*
 * Looks up the path of a stream's terminal and opens it anew.
 */
#include "terminal/own_description.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace hmerologio::terminal {

UniqueFd open_own_description(int stream, int flags) {
  std::array<char, 256> name{};
  // Gives an error number, not -1, also when the name exceeds 255 characters.
  if (ttyname_r(stream, name.data(), name.size()) != 0) {
    return UniqueFd();
  }
  return UniqueFd(open(name.data(), flags | O_NOCTTY | O_CLOEXEC));
}

}  // namespace hmerologio::terminal
