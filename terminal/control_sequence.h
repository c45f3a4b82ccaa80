// The control sequences a terminal sends after Esc, for keys and reports that
// the terminal library cannot name: Esc [ (CSI) or Esc O (SS3), any parameter
// bytes (0x30-0x3F) and intermediate bytes (0x20-0x2F), and one final byte
// (0x40-0x7E); and the X10 mouse report, Esc [ M and three bytes of any value.
#pragma once

#include <string>

namespace hmerologio::terminal {

class ControlSequence {
 public:
  enum class Step {
    goes_on,   // the byte belongs to the sequence, which needs more
    complete,  // the byte ends the sequence
    not_part,  // the byte belongs to no sequence begun so far: a key of its own
  };

  // Takes the bytes after the Esc, one at a time. After `complete` or
  // `not_part` the sequence takes nothing more.
  Step take(unsigned char byte);
  // The bytes taken into the sequence so far, the introducer ([ or O) first.
  const std::string& taken() const { return taken_; }

 private:
  enum class Part { introducer, after_csi, after_ss3, body, mouse_report, ended };

  Step step_of(unsigned char byte);
  Step take_into_body(unsigned char byte);

  Part part_ = Part::introducer;
  int mouse_bytes_left_ = 0;
  std::string taken_;
};

}  // namespace hmerologio::terminal
