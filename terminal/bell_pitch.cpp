#include "terminal/bell_pitch.h"

namespace hmerologio::terminal {
namespace {

constexpr std::string_view linux_console = "linux";

// The PC's tone in the console's whole units: 1193182 / 1492 Hz, and
// 144 * 2048 / 1193182 s.
constexpr int pc_tone_hertz = 800;
constexpr int pc_tone_milliseconds = 247;

// The console's bell settings: ESC [10;n] the pitch in hertz, ESC [11;n] the
// length in milliseconds; without a number, the console's default.
constexpr std::string_view bell_pitch_setting = "\x1b[10";
constexpr std::string_view bell_length_setting = "\x1b[11";

std::string bell_setting(std::string_view setting, int value) {
  return std::string(setting).append(";").append(std::to_string(value)).append("]");
}

std::string default_setting(std::string_view setting) { return std::string(setting).append("]"); }

}  // namespace

BellPitch bell_pitch_for(std::string_view terminal_type) {
  if (terminal_type != linux_console) {
    return {};
  }
  return {bell_setting(bell_pitch_setting, pc_tone_hertz) +
              bell_setting(bell_length_setting, pc_tone_milliseconds),
          default_setting(bell_pitch_setting) + default_setting(bell_length_setting)};
}

}  // namespace hmerologio::terminal
