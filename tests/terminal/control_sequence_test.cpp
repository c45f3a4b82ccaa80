// Where the control sequences that a terminal sends after Esc end: the keys
// and reports that the terminal library cannot name, which are dropped whole.
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "terminal/control_sequence.h"

namespace hmerologio::terminal {
namespace {

using Step = ControlSequence::Step;

struct SequenceCase {
  std::string_view after_escape;  // the sequence's bytes after its Esc, then the next key's
  std::size_t length;             // how many of them the sequence takes
  Step last_step;                 // what the sequence makes of the byte after them
};

// Feeds the bytes until the sequence takes no more; returns how many it took.
std::size_t length_taken(ControlSequence& sequence, std::string_view bytes, Step& last_step) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    last_step = sequence.take(static_cast<unsigned char>(bytes[i]));
    if (last_step == Step::complete) {
      return i + 1;
    }
    if (last_step == Step::not_part) {
      return i;
    }
  }
  return bytes.size();
}

void expect_ends(std::span<const SequenceCase> cases) {
  for (const SequenceCase& c : cases) {
    ControlSequence sequence;
    Step last_step = Step::goes_on;
    EXPECT_EQ(length_taken(sequence, c.after_escape, last_step), c.length) << c.after_escape;
    EXPECT_EQ(last_step, c.last_step) << c.after_escape;
    EXPECT_EQ(sequence.taken(), c.after_escape.substr(0, c.length)) << c.after_escape;
  }
}

TEST(ControlSequences, EndAtTheirFinalByte) {
  const SequenceCase cases[] = {
      {"[99~3", 4, Step::complete},       // a function key terminfo lacks
      {"[1;9X3", 5, Step::complete},      // a key with an unknown modifier
      {"O5Z3", 3, Step::complete},        // SS3 with a modifier
      {"OP3", 2, Step::complete},         // SS3 and its final byte
      {"[I3", 2, Step::complete},         // focus in
      {"[O3", 2, Step::complete},         // focus out
      {"[<0;10;5M3", 9, Step::complete},  // SGR mouse report, press
      {"[<0;10;5m3", 9, Step::complete},  // and release
      {"[?62;22c3", 8, Step::complete},   // a device attributes reply
      {"[2 q3", 4, Step::complete},       // with an intermediate byte
      {"[M !!3", 5, Step::complete},      // X10 mouse report: three bytes after M
      {"[M\xFF\x7F\x1B"
       "3",
       5, Step::complete},  // of any value
  };
  expect_ends(cases);
}

TEST(ControlSequences, EndBeforeAByteOutsideTheirGrammar) {
  const SequenceCase cases[] = {
      {"x", 0, Step::not_part},                                        // Alt+x: no sequence at all
      {"\x1B[A", 0, Step::not_part},                                   // Esc, then a key of its own
      {"[\x1B", 1, Step::not_part},                                    // a lone introducer
      {"O\r", 1, Step::not_part},     {"[12\x1B", 3, Step::not_part},  // cut short by the next key
      {"[1;\x7F", 3, Step::not_part},
  };
  expect_ends(cases);
}

TEST(ControlSequences, TakeNothingOnceComplete) {
  ControlSequence sequence;
  for (const char byte : std::string_view("[A")) {
    sequence.take(static_cast<unsigned char>(byte));
  }
  EXPECT_EQ(sequence.take('3'), Step::not_part);
  EXPECT_EQ(sequence.taken(), "[A");
}

}  // namespace
}  // namespace hmerologio::terminal
