/*
 * Reads and changes the termios modes of standard input. The modes found at construction are kept
 * unchanged and serve as the source for giving back either everything or only the typing part.
 * Both ways pass through one foreground check, while switching off the special characters makes no
 * such check and relies on its caller having waited for the terminal.
 */
#include "terminal/terminal_modes.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <array>

#include "terminal/job_control.h"
#include "terminal/terminal_unusable.h"

namespace hmerologio::terminal {
namespace {

constexpr tcflag_t typing_input_flags = ICRNL | INLCR | IGNCR | IUTF8;
constexpr tcflag_t typing_local_flags = ICANON | IEXTEN;
// VMIN and VTIME go along with ICANON because POSIX lets them share slots with VEOF and VEOL.
constexpr std::array typing_characters{VEOF,  VEOL,     VEOL2,  VERASE, VWERASE,
                                       VKILL, VREPRINT, VLNEXT, VMIN,   VTIME};

// Takes the masked bits from `found` and the others from `now`: now 0110, found 1011, bits 0011
// gives 0100 | 0011 = 0111.
tcflag_t with_bits_of(tcflag_t now, tcflag_t found, tcflag_t bits) {
  return (now & ~bits) | (found & bits);
}

}  // namespace

bool set_modes_in_the_foreground(const termios& modes) {
  // The foreground is checked first, since tcsetattr() from the background would by default stop
  // the program with SIGTTOU. TCSANOW does not wait for pending output, which may be stuck.
  return in_the_foreground() && tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
}

FoundModes::FoundModes() {
  if (tcgetattr(STDIN_FILENO, &found_) != 0) {
    throw TerminalUnusable(not_a_terminal_text);
  }
}

void FoundModes::give_back() const { set_modes_in_the_foreground(found_); }

bool FoundModes::give_typing_back() const {
  termios now{};
  return tcgetattr(STDIN_FILENO, &now) == 0 &&
         set_modes_in_the_foreground(with_typing_modes(now, found_));
}

bool newline_typed_was_enter(const termios& modes) {
  // IGNCR discards a CR before ICRNL could map it.
  return (modes.c_iflag & ICRNL) != 0 && (modes.c_iflag & (INLCR | IGNCR)) == 0;
}

termios with_typing_modes(const termios& now, const termios& found) {
  termios modes = now;
  modes.c_iflag = with_bits_of(now.c_iflag, found.c_iflag, typing_input_flags);
  modes.c_lflag = with_bits_of(now.c_lflag, found.c_lflag, typing_local_flags);
  for (const int character : typing_characters) {
    modes.c_cc[character] = found.c_cc[character];
  }
  return modes;
}

void make_special_characters_ordinary() {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  for (const int special : {VINTR, VQUIT, VSUSP, VLNEXT, VDISCARD}) {
    modes.c_cc[special] = _POSIX_VDISABLE;
  }
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// In canonical modes the terminal counts only complete lines, in which every
// newline typed ahead stands.
std::size_t bytes_typed_ahead() {
  int waiting = 0;
  // On failure no byte counts as typed ahead.
  if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting < 0) {
    return 0;
  }
  return static_cast<std::size_t>(waiting);
}

}  // namespace hmerologio::terminal
