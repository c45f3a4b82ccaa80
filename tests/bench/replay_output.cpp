// The least a program can do to put the calendar's screens on a terminal: it
// writes bytes recorded from the calendar itself, each step's bytes in one
// write() as soon as a key comes, and computes nothing. The benchmark measures
// it beside the calendar as the floor of each figure.
//
// The recording file holds the steps one after another, each as its length
// (a 32-bit number in this machine's byte order) and its bytes. The first step
// goes out at once; each further one after one key.
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> read_steps(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> steps;
  std::uint32_t length = 0;
  while (file.read(reinterpret_cast<char*>(&length), sizeof length)) {
    std::string bytes(length, '\0');
    file.read(bytes.data(), length);
    steps.push_back(std::move(bytes));
  }
  return steps;
}

// Keys one at a time, without echo, as the calendar reads them.
void take_keys_one_by_one() {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  const std::vector<std::string> steps = read_steps(argv[1]);
  take_keys_one_by_one();
  char key = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i > 0 && read(STDIN_FILENO, &key, 1) != 1) {
      return 1;
    }
    if (write(STDOUT_FILENO, steps[i].data(), steps[i].size()) !=
        static_cast<ssize_t>(steps[i].size())) {
      return 1;
    }
  }
  while (read(STDIN_FILENO, &key, 1) == 1) {
  }
  return 0;
}
