// What a terminal sends after Esc, beside the keys terminfo names: control
// sequences (Esc [ or Esc O, parameter bytes 0x30-0x3F, intermediate bytes
// 0x20-0x2F and a final byte 0x40-0x7E), the X10 mouse report (Esc [ M and
// three bytes of any value), and control strings (Esc ] , Esc P, Esc _, Esc ^
// or Esc X, ended by BEL or by Esc \), such as the replies to queries.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace hmerologio::terminal {

class ControlSequence {
 public:
  enum class Step {
    goes_on,   // the byte belongs to the sequence, which needs more
    complete,  // the byte ends the sequence
    not_part,  // the byte belongs to no sequence begun so far: a key of its own
    // The control string ended at the Esc before this byte, which is no Esc \ :
    // the Esc and this byte begin the next input.
    ended_at_escape,
  };

  // Takes the bytes after the Esc, one at a time. After any step but
  // `goes_on` the sequence takes nothing more.
  Step take(unsigned char byte);
  // The bytes taken into the sequence so far, the introducer first.
  const std::string& taken() const { return taken_; }
  // Whether the sequence, cut at the end of what was read, may go on in the
  // next read: a control string with a byte past its introducer, within
  // the length bound. A lone introducer is Alt with it, as typed.
  bool goes_on_in_the_next_read() const;

 private:
  enum class Part {
    introducer,
    after_csi,
    after_ss3,
    body,
    mouse_report,
    control_string,
    escape_in_string,
    ended
  };

  Step step_of(unsigned char byte);
  Step take_into_body(unsigned char byte);
  Step take_into_string(unsigned char byte);

  Part part_ = Part::introducer;
  int mouse_bytes_left_ = 0;
  std::string taken_;
};

// A control string cut across reads (a reply over ssh) goes on with the next
// read when that comes this soon after the last one, and it is carried on
// while shorter than this; a string whose end was lost then costs at most
// the keys typed in that time.
inline constexpr std::chrono::milliseconds longest_pause_in_a_string{500};
inline constexpr std::size_t longest_string_carried = 4096;

// The key that a complete control sequence stands for in the standard
// VT220/xterm forms of the cursor, editing and function keys (CSI or SS3,
// with or without xterm's modifier parameter), or nothing. A modifier gives
// the PC's Ctrl scan code where the PC has one; any other modifier, no key.
std::optional<console::Key> key_of_sequence(std::string_view taken);

// Alt with a letter, a digit, "-" or "=", as terminals send it: Esc and the
// character. The PC's Alt scan code, or nothing for any other character.
std::optional<console::Key> alt_key(unsigned char character);

}  // namespace hmerologio::terminal
