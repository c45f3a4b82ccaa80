// The bell's pitch and length on the Linux console. That console's bell can
// take both (its own sequences ESC [10;n] and ESC [11;n], as setterm sends
// them): while the program has the terminal, its bell there sounds the PC's
// tone, 800 Hz for 247 ms; whenever the program gives the terminal back, at a
// stop and at every end, the console's own defaults return. No other terminal
// type knows these sequences, so no other gets them.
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
