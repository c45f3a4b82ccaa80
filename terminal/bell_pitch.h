// On the Linux console the bell sounds the PC's tone (800 Hz, 247 ms) while
// the program has the terminal, set with that console's own ESC [10;n] and
// ESC [11;n]; its defaults return whenever the terminal is given back. No
// other terminal type gets these sequences.
#pragma once

#include <string>
#include <string_view>

namespace hmerologio::terminal {

struct BellPitch {
  std::string for_the_run;  // when the program takes the terminal, also after a stop
  std::string given_back;   // when it gives the terminal back
};

// Both empty for every type but the Linux console's.
BellPitch bell_pitch_for(std::string_view terminal_type);

}  // namespace hmerologio::terminal
