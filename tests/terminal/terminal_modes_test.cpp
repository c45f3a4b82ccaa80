// The terminal's modes at the edges of a run, worked out without a terminal:
// the typing given back to the shell while the last tones play out, and
// whether a newline typed ahead was ENTER.
#include "terminal/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace hmerologio::terminal {
namespace {

// A user's cooked modes, as a fresh terminal has them.
termios cooked_modes() {
  termios modes{};
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK;
  modes.c_cc[VINTR] = 0x03;
  modes.c_cc[VQUIT] = 0x1C;
  modes.c_cc[VSUSP] = 0x1A;
  modes.c_cc[VERASE] = 0x7F;
  modes.c_cc[VKILL] = 0x15;
  modes.c_cc[VEOF] = 0x04;
  modes.c_cc[VWERASE] = 0x17;
  modes.c_cc[VLNEXT] = 0x16;
  modes.c_cc[VMIN] = 1;
  return modes;
}

// The program's modes while it runs: no line editing, no echo, no CR to NL,
// no flow control, the special characters off, reads of a byte at a time.
termios program_modes() {
  termios modes = cooked_modes();
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  for (const int special : {VINTR, VQUIT, VSUSP, VLNEXT}) {
    modes.c_cc[special] = _POSIX_VDISABLE;
  }
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

TEST(TypingGivenBack, TypesTheShellsLineInTheFoundModes) {
  termios found = cooked_modes();
  found.c_cc[VERASE] = 0x08;  // a user's own erase character
  const termios typing = with_typing_modes(program_modes(), found);
  EXPECT_NE(typing.c_lflag & ICANON, 0U);
  EXPECT_NE(typing.c_iflag & ICRNL, 0U);
  EXPECT_NE(typing.c_lflag & IEXTEN, 0U);
  EXPECT_EQ(typing.c_cc[VERASE], 0x08);
  EXPECT_EQ(typing.c_cc[VKILL], found.c_cc[VKILL]);
  EXPECT_EQ(typing.c_cc[VEOF], found.c_cc[VEOF]);
  EXPECT_EQ(typing.c_cc[VWERASE], found.c_cc[VWERASE]);
  EXPECT_EQ(typing.c_cc[VLNEXT], found.c_cc[VLNEXT]);
}

// An echo would land on the program's screen, and the signal characters and
// flow control stay the program's until the end.
TEST(TypingGivenBack, LeavesEchoSignalsFlowControlAndOutputAsTheProgramHasThem) {
  const termios now = program_modes();
  const termios typing = with_typing_modes(now, cooked_modes());
  EXPECT_EQ(typing.c_lflag & (ECHO | ECHOE | ECHOK | ISIG),
            now.c_lflag & (ECHO | ECHOE | ECHOK | ISIG));
  EXPECT_EQ(typing.c_iflag & (IXON | IXOFF), 0U);
  EXPECT_EQ(typing.c_oflag, now.c_oflag);
  for (const int special : {VINTR, VQUIT, VSUSP}) {
    EXPECT_EQ(typing.c_cc[special], _POSIX_VDISABLE) << "special character " << special;
  }
}

// Only where CR became a newline, and neither a newline CR nor CR dropped.
struct TypedAheadCase {
  const char* name;
  tcflag_t input_flags;
  bool newline_was_enter;
};

void PrintTo(const TypedAheadCase& typed_ahead, std::ostream* out) { *out << typed_ahead.name; }

class NewlineTypedAhead : public ::testing::TestWithParam<TypedAheadCase> {};

TEST_P(NewlineTypedAhead, WasEnterOnlyWhereCrBecameNewline) {
  termios found = cooked_modes();
  found.c_iflag = GetParam().input_flags;
  EXPECT_EQ(newline_typed_was_enter(found), GetParam().newline_was_enter);
}

INSTANTIATE_TEST_SUITE_P(Terminal, NewlineTypedAhead,
                         ::testing::Values(TypedAheadCase{"CrToNewline", ICRNL | IXON, true},
                                           TypedAheadCase{"CrKept", IXON, false},
                                           TypedAheadCase{"NewlineToCrToo", ICRNL | INLCR, false},
                                           TypedAheadCase{"CrIgnored", ICRNL | IGNCR, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hmerologio::terminal
