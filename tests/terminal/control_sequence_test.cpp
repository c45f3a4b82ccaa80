// What a terminal sends after Esc that the terminal library cannot name:
// where each control sequence and string ends, the keys of the standard
// forms, and Alt with a key.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>

#include "terminal/control_sequence.h"

namespace hmerologio::terminal {
namespace {

using console::CharCode;
using console::Key;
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
    if (last_step == Step::ended_at_escape) {
      return i - 1;  // the Esc before the byte is given back with it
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

// Replies to queries and other control strings, ended by BEL or ST (Esc \\).
TEST(ControlStrings, EndAtBelOrStringTerminator) {
  const SequenceCase cases[] = {
      {"]11;rgb:0000/0000/0000\ab", 23, Step::complete},      // OSC, ended by BEL
      {"]11;rgb:ffff/ffff/ffff\x1b\\b", 24, Step::complete},  // OSC, ended by ST
      {"P1$r0m\x1b\\b", 8, Step::complete},                   // DCS
      {"_Gi=1;OK\x1b\\b", 10, Step::complete},                // APC
      {"^privacy\x1b\\b", 10, Step::complete},                // PM
      {"Xstart of string\x1b\\b", 18, Step::complete},        // SOS
      {"]l\xce\xb1\r\x1b\\b", 7, Step::complete},             // any byte inside, UTF-8 too
      {"]0;title\x1b[A", 8, Step::ended_at_escape},           // an Esc ends it: a key follows
      {"P\x1b\x1b\\", 1, Step::ended_at_escape},
  };
  expect_ends(cases);
}

struct CutCase {
  std::string_view read;  // the sequence's bytes after its Esc, up to the end of a read
  bool goes_on;           // whether the next read may carry on with it
};

// A read that ends inside a control string leaves it to the next read, once
// a byte past the introducer has come; no other sequence is carried on.
TEST(ControlStrings, CutAtTheEndOfAReadGoOnInTheNext) {
  const CutCase cases[] = {
      {"]11;rgb:00", true}, {"P1$r", true},     {"_G", true},    {"^p", true},
      {"Xs", true},         {"]0;t\x1b", true}, {"]", false},    {"P", false},
      {"[1", false},        {"O", false},       {"[M !", false}, {"]11;x\a", false},
  };
  for (const CutCase& c : cases) {
    ControlSequence sequence;
    for (const char byte : c.read) {
      sequence.take(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(sequence.goes_on_in_the_next_read(), c.goes_on) << c.read;
  }
}

struct KeyCase {
  std::string_view taken;  // a complete sequence after its Esc
  std::optional<Key> key;  // nothing: dropped
};

constexpr Key scan(CharCode code) { return Key::of_scan_code(code); }

TEST(ControlSequences, OfTheStandardFormsAreTheirKeys) {
  namespace scan_code = console::scan_code;
  const KeyCase cases[] = {
      // The cursor keys in normal (CSI) and application (SS3) mode.
      {"[A", scan(scan_code::up)},
      {"[B", scan(scan_code::down)},
      {"[C", scan(scan_code::right)},
      {"OD", scan(scan_code::left)},
      {"[H", scan(scan_code::home)},
      {"OF", scan(scan_code::end)},
      {"[E", scan(scan_code::keypad_5)},
      // The VT220 editing keys, Home and End where xterm puts them.
      {"[1~", scan(scan_code::home)},
      {"[2~", scan(scan_code::insert)},
      {"[3~", scan(scan_code::delete_key)},
      {"[4~", scan(scan_code::end)},
      {"[5~", scan(scan_code::page_up)},
      {"[6~", scan(scan_code::page_down)},
      // F1 to F12, F1 to F4 in both forms.
      {"OP", scan(59)},
      {"OQ", scan(60)},
      {"OR", scan(61)},
      {"OS", scan(62)},
      {"[1;1P", scan(59)},
      {"[11~", scan(59)},
      {"[12~", scan(60)},
      {"[13~", scan(61)},
      {"[14~", scan(62)},
      {"[15~", scan(63)},
      {"[17~", scan(64)},
      {"[18~", scan(65)},
      {"[19~", scan(66)},
      {"[20~", scan(67)},
      {"[21~", scan(68)},
      {"[23~", scan(133)},
      {"[24~", scan(134)},
      {"[Z", scan(scan_code::shift_tab)},
      // xterm's modifier parameter: Ctrl (5) gives the PC's Ctrl scan codes.
      {"[1;5D", scan(scan_code::ctrl_left)},
      {"[1;5C", scan(scan_code::ctrl_right)},
      {"[1;5H", scan(scan_code::ctrl_home)},
      {"[1;5F", scan(scan_code::ctrl_end)},
      {"[5;5~", scan(scan_code::ctrl_page_up)},
      {"[6;5~", scan(scan_code::ctrl_page_down)},
      {"O5D", scan(scan_code::ctrl_left)},  // older terminals: the modifier alone after SS3
      // Combinations the PC has no code for, and sequences of no key.
      {"[1;5A", std::nullopt},
      {"[1;2D", std::nullopt},
      {"[3;3~", std::nullopt},
      {"[1;2P", std::nullopt},
      {"[5A", std::nullopt},
      {"[2;5;1~", std::nullopt},
      {"[99~", std::nullopt},
      {"[16~", std::nullopt},
      {"[1;9X", std::nullopt},
      {"O5Z", std::nullopt},
      {"[I", std::nullopt},
      {"[?1;2c", std::nullopt},
      {"[<0;10;5M", std::nullopt},
      {"[M !!", std::nullopt},
      {"[2 q", std::nullopt},
      {"]11;rgb:0000/0000/0000\a", std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(key_of_sequence(c.taken), c.key) << c.taken;
  }
}

struct AltCase {
  char character;
  std::optional<CharCode> scan_code;
};

TEST(AltKeys, GiveThePcsAltScanCodes) {
  const AltCase cases[] = {
      {'q', 16},
      {'p', 25},
      {'a', 30},
      {'l', 38},
      {'z', 44},
      {'m', 50},
      {'X', 45},
      {'1', 120},
      {'0', 129},
      {'-', 130},
      {'=', 131},
      {'[', std::nullopt},
      {';', std::nullopt},
      {'\r', std::nullopt},
      {'\x1b', std::nullopt},
      {'\0', std::nullopt},
  };
  for (const AltCase& c : cases) {
    const std::optional<Key> key = alt_key(static_cast<unsigned char>(c.character));
    EXPECT_EQ(key, c.scan_code ? std::optional<Key>(scan(*c.scan_code)) : std::nullopt)
        << "Alt+" << c.character;
  }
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
