#include "terminal/control_sequence.h"

namespace hmerologio::terminal {
namespace {

constexpr unsigned char csi_introducer = '[';
constexpr unsigned char ss3_introducer = 'O';
constexpr unsigned char x10_mouse_final = 'M';
constexpr int x10_mouse_report_bytes = 3;  // button, column and row

bool is_parameter_or_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

ControlSequence::Step ControlSequence::take(unsigned char byte) {
  const Step step = step_of(byte);
  if (step != Step::not_part) {
    taken_.push_back(static_cast<char>(byte));
  }
  return step;
}

ControlSequence::Step ControlSequence::step_of(unsigned char byte) {
  switch (part_) {
    case Part::introducer:
      if (byte == csi_introducer || byte == ss3_introducer) {
        part_ = byte == csi_introducer ? Part::after_csi : Part::after_ss3;
        return Step::goes_on;
      }
      break;
    case Part::after_csi:
      if (byte == x10_mouse_final) {
        part_ = Part::mouse_report;
        mouse_bytes_left_ = x10_mouse_report_bytes;
        return Step::goes_on;
      }
      return take_into_body(byte);
    case Part::after_ss3:
    case Part::body:
      return take_into_body(byte);
    case Part::mouse_report:
      if (--mouse_bytes_left_ > 0) {
        return Step::goes_on;
      }
      part_ = Part::ended;
      return Step::complete;
    case Part::ended:
      break;
  }
  part_ = Part::ended;
  return Step::not_part;
}

ControlSequence::Step ControlSequence::take_into_body(unsigned char byte) {
  if (is_parameter_or_intermediate(byte)) {
    part_ = Part::body;
    return Step::goes_on;
  }
  part_ = Part::ended;
  return is_final(byte) ? Step::complete : Step::not_part;
}

}  // namespace hmerologio::terminal
