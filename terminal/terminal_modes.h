// The terminal's modes (termios) while the program runs: those it found,
// given back at every way out, the special characters made ordinary keys,
// and at the end the typing given back to the shell before the rest.
#pragma once

#include <termios.h>

#include <cstddef>

namespace hmerologio::terminal {

// The modes the terminal had when the program came, given back by the owner
// that holds them, whichever way the program leaves: made before anything
// changes them.
class FoundModes {
 public:
  // Throws TerminalUnusable when standard input is no terminal.
  FoundModes();
  ~FoundModes() { give_back(); }
  FoundModes(const FoundModes&) = delete;
  FoundModes& operator=(const FoundModes&) = delete;

  const termios& modes() const { return found_; }
  // Every mode as found; nothing while the terminal is the shell's.
  void give_back() const;
  // Only the modes in which the shell's next line is typed, so that what is
  // typed from here on reaches the shell as it expects: true; false, and
  // nothing changed, while the terminal is the shell's.
  bool give_typing_back() const;

 private:
  termios found_{};
};

// Sets these modes, unless the terminal is the shell's: then nothing changes
// and the answer is false.
bool set_modes_in_the_foreground(const termios& modes);

// The current modes with the typing modes of `found`: canonical input, CR to
// NL and the line-editing characters; not the signal characters, flow control
// or echo, since an echo would land on the program's screen.
termios with_typing_modes(const termios& now, const termios& found);

// Whether these modes turn the ENTER key's CR into a newline, so that a
// newline typed under them was ENTER.
bool newline_typed_was_enter(const termios& modes);

// The terminal's special characters become ordinary keys, the quit character
// among them: the break key (Ctrl+\) comes with the keys, and the input relay
// takes it out. Switched before anything is written, so that output stuck from
// the start cannot leave them to the terminal.
void make_special_characters_ordinary();

// How many bytes wait on the terminal in complete lines, typed before the
// program takes it and read in the modes it found.
std::size_t bytes_typed_ahead();

}  // namespace hmerologio::terminal
