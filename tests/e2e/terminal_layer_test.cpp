// The terminal layer end to end: the real backend and the console on a
// pseudo-terminal, driven and read through a terminal emulator, with a small
// program of the tests' own in place of the calendar's screens.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "console/keys.h"
#include "tests/e2e/terminal_emulator.h"

namespace hmerologio::e2e {
namespace {

namespace scan_code = console::scan_code;

constexpr char32_t ctrl_c = 3;
constexpr char32_t ctrl_g = 7;
constexpr char32_t ctrl_h = 8;
constexpr char32_t ctrl_j = 10;
constexpr char32_t ctrl_backslash = 0x1C;

// The program reading lines: the prompt "> " on row 1, the cursor after it.
class TerminalLineEntry : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(wait_for_echo(">", CursorState{1, 3, true})); }

  // Row 1 as the echo leaves it, and the cursor after it: the cursor is placed
  // last, so the row is complete when it stands there.
  ::testing::AssertionResult wait_for_echo(std::string_view row_text, CursorState cursor) {
    return terminal_.wait_until(
        [&] { return terminal_.row(1) == row_text && terminal_.cursor() == cursor; },
        "the echo \"" + std::string(row_text) + "\"");
  }

  TerminalEmulator terminal_{{LINE_ECHO_PROGRAM, "line"}};
};

TEST_F(TerminalLineEntry, TypedKeysAreEchoedAndEnterEndsTheLine) {
  terminal_.type(U"abc");
  ASSERT_TRUE(wait_for_echo("> abc", CursorState{1, 6, true}));

  terminal_.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal_.wait_for_row(2, "= 97 98 99"));
  ASSERT_TRUE(terminal_.wait_until(
      [&] {
        return terminal_.cursor() == CursorState{3, 3, true};
      },
      "the next prompt"));
  EXPECT_EQ(terminal_.row(3), ">");
}

TEST_F(TerminalLineEntry, BackspaceCtrlHAndEscErase) {
  terminal_.type(U"abcd");
  ASSERT_TRUE(terminal_.wait_for_row(1, "> abcd"));
  terminal_.press(VTERM_KEY_BACKSPACE);  // the terminal sends 127
  ASSERT_TRUE(terminal_.wait_for_row(1, "> abc"));
  terminal_.type({&ctrl_h, 1});
  ASSERT_TRUE(terminal_.wait_for_row(1, "> ab"));
  terminal_.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(wait_for_echo(">", CursorState{1, 3, true}));

  terminal_.type_line(U"x");
  ASSERT_TRUE(terminal_.wait_for_row(2, "= 120"));
}

TEST_F(TerminalLineEntry, TerminalSpecialCharactersAreOrdinaryKeys) {
  // Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q, Ctrl+V, Ctrl+O, shown as their PC glyphs.
  terminal_.type(U"\x03\x1A\x13\x11\x16\x0Fz");
  ASSERT_TRUE(terminal_.wait_for_row(1, "> ♥→‼◄▬☼z"));
  terminal_.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(terminal_.wait_for_row(2, "= 3 26 19 17 22 15 122"));
}

TEST_F(TerminalLineEntry, CtrlJIsANewRowWithinTheLineAndEnterIsNot) {
  const char32_t typed[] = {U'a', ctrl_j, U'b'};
  terminal_.type_line({typed, 3});
  ASSERT_TRUE(terminal_.wait_for_row(3, "= 97 10 98"));
  EXPECT_EQ(terminal_.row(1), "> a");
  EXPECT_EQ(terminal_.row(2), "b");
}

TEST_F(TerminalLineEntry, TypedCharactersGiveTheirCodePageCodesOrAreDropped) {
  terminal_.type_line(U"é€ü");
  ASSERT_TRUE(terminal_.wait_for_row(2, "= 130 129"));
  EXPECT_EQ(terminal_.row(1), "> éü");
}

TEST_F(TerminalLineEntry, EachToneReachesTheTerminalAsABell) {
  const char32_t two_bells[] = {ctrl_g, ctrl_g};
  terminal_.type({two_bells, 2});
  ASSERT_TRUE(terminal_.wait_until([&] { return terminal_.bells() == 2; }, "two bells"));
  EXPECT_EQ(terminal_.cursor(), (CursorState{1, 3, true}));
}

// The tones queued before the break key play out before the end. Five Ctrl+G
// in one write, the break key once their echo is done: line entry looks at the
// stop request before each key it takes, and the keys still waiting when the
// break key comes are dropped with it.
TEST_F(TerminalLineEntry, TonesQueuedBeforeTheBreakKeyAllSoundBeforeTheEnd) {
  terminal_.send_bytes("\a\a\a\a\ax");
  ASSERT_TRUE(wait_for_echo("> x", CursorState{1, 4, true}));
  ASSERT_LT(terminal_.bells(), 5) << "the break key must come while tones still wait";
  terminal_.type({&ctrl_backslash, 1});
  ASSERT_EQ(terminal_.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal_.bells(), 5);
}

// An ending signal drops the queued tones: 100 of them would take 25 s.
TEST_F(TerminalLineEntry, SigtermAfterAHundredTonesEndsWithinASecond) {
  terminal_.send_bytes(std::string(100, '\a'));
  ASSERT_TRUE(terminal_.wait_until([&] { return terminal_.bells() >= 1; }, "the first bell"));
  const auto asked = std::chrono::steady_clock::now();
  terminal_.send_signal(SIGTERM);
  const std::optional<ProgramEnd> end = terminal_.wait_for_end(within(std::chrono::seconds{1}));
  std::printf(
      "ended %.1f ms after SIGTERM, after %d bells\n",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count(),
      terminal_.bells());
  ASSERT_TRUE(end.has_value()) << "the queued tones held up the end";
  EXPECT_EQ(*end, exit_status(status_after_signal(SIGTERM)));
}

TEST_F(TerminalLineEntry, CtrlCDoesNotEndTheProgram) {
  const char32_t typed[] = {ctrl_c, U'q'};
  terminal_.type_line({typed, 2});
  ASSERT_TRUE(terminal_.wait_for_row(2, "= 3 113"));
}

TEST_F(TerminalLineEntry, BreakKeyEndsWithStatusZeroAndGivesTheTerminalBack) {
  EXPECT_NE(terminal_.modes_now().text(), terminal_.modes_before().text())
      << "while it runs the program has modes of its own";
  terminal_.type(U"ab");
  ASSERT_TRUE(terminal_.wait_for_row(1, "> ab"));

  terminal_.type({&ctrl_backslash, 1});
  ASSERT_EQ(terminal_.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal_.modes_now().text(), terminal_.modes_before().text());
  // Back on the normal screen, the last screen is printed again, with the
  // cursor mark shown on the row below it.
  EXPECT_EQ(terminal_.row(1), "> ab");
  EXPECT_EQ(terminal_.row(2), "");
  EXPECT_EQ(terminal_.cursor(), (CursorState{2, 1, true}));
}

TEST_F(TerminalLineEntry, SigtermEndsWithItsStatusAndGivesTheTerminalBack) {
  terminal_.type(U"x");
  ASSERT_TRUE(terminal_.wait_for_row(1, "> x"));
  terminal_.send_signal(SIGTERM);
  ASSERT_EQ(terminal_.wait_for_end(), exit_status(status_after_signal(SIGTERM)));
  EXPECT_EQ(terminal_.modes_now().text(), terminal_.modes_before().text());
  EXPECT_EQ(terminal_.row(1), "> x");
  EXPECT_TRUE(terminal_.cursor().visible);
}

TEST_F(TerminalLineEntry, ClosingTheTerminalEndsTheProgram) {
  terminal_.close_terminal();
  EXPECT_EQ(terminal_.wait_for_end(), exit_status(status_after_signal(SIGHUP)));
}

// Whatever the user's stty made of the quit character, Ctrl+\ is the break
// key: the program reads it as a byte of its own, with the quit character off
// while it runs, and every setting comes back at the end.
struct TerminalSetting {
  const char* name;
  void (*stty)(termios&);
};

void PrintTo(const TerminalSetting& setting, std::ostream* out) { *out << setting.name; }

class UnderTheSetting : public ::testing::TestWithParam<TerminalSetting> {};

TEST_P(UnderTheSetting, CtrlBackslashStillEndsTheProgramAndTheSettingComesBack) {
  ProgramSetup setup;
  setup.stty = GetParam().stty;
  TerminalEmulator terminal({LINE_ECHO_PROGRAM, "line"}, std::move(setup));
  constexpr CursorState after_the_prompt{1, 3, true};
  ASSERT_TRUE(
      terminal.wait_until([&] { return terminal.cursor() == after_the_prompt; }, "the prompt"));
  EXPECT_EQ(terminal.modes_now().modes.c_cc[VQUIT], _POSIX_VDISABLE);

  terminal.type({&ctrl_backslash, 1});
  ASSERT_EQ(terminal.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
}

const TerminalSetting terminal_settings[] = {
    // stty quit undef; stty quit ^X
    {"QuitUndefined", [](termios& modes) { modes.c_cc[VQUIT] = _POSIX_VDISABLE; }},
    {"QuitCtrlX", [](termios& modes) { modes.c_cc[VQUIT] = 0x18; }},
    // stty extproc: the terminal leaves its special characters to another program.
    {"Extproc", [](termios& modes) { modes.c_lflag |= EXTPROC; }},
};

INSTANTIATE_TEST_SUITE_P(Terminal, UnderTheSetting, ::testing::ValuesIn(terminal_settings),
                         [](const auto& info) { return std::string(info.param.name); });

class SmallTerminal : public ::testing::Test {
 protected:
  TerminalEmulator terminal_{{LINE_ECHO_PROGRAM, "line"}, TerminalSize{20, 60}};
};

// The notice shows no cursor mark, though the line entry under it has one.
TEST_F(SmallTerminal, ShowsTheSizesUntilResizedThenDrawsTheWholeScreen) {
  ASSERT_TRUE(terminal_.wait_until(
      [&] {
        const std::string notice = terminal_.row(1);
        return notice.find("80x25") != std::string::npos &&
               notice.find("60x20") != std::string::npos && !terminal_.cursor().visible;
      },
      "a notice naming 80x25 and 60x20, the cursor mark hidden"));
  terminal_.type(U"ab");  // keys still count while the notice shows

  terminal_.resize(pc_screen_size);
  ASSERT_TRUE(terminal_.wait_until(
      [&] {
        return terminal_.row(1) == "> ab" && terminal_.cursor() == CursorState{1, 5, true};
      },
      "the prompt with the keys typed meanwhile"));

  terminal_.resize(TerminalSize{24, 80});
  ASSERT_TRUE(terminal_.wait_until(
      [&] {
        return terminal_.row(1).find("80x24") != std::string::npos && !terminal_.cursor().visible;
      },
      "the notice again, the cursor mark hidden"));
  terminal_.resize(pc_screen_size);
  ASSERT_TRUE(terminal_.wait_for_row(1, "> ab"));
}

// Keys read one at a time, shown as their key texts: key n on row n + 1.
class SingleKeys : public ::testing::Test {
 protected:
  // A single-key wait drops the keys typed before it: type only once it waits.
  void SetUp() override { ASSERT_TRUE(terminal_.wait_for_row(1, "keys")); }

  ::testing::AssertionResult wait_for_key_text(int count, std::string_view codes) {
    return terminal_.wait_for_row(count + 1, std::to_string(count) + ": " + std::string(codes));
  }

  TerminalEmulator terminal_{{LINE_ECHO_PROGRAM, "keys"}};
};

struct ExtendedKeyCase {
  VTermKey key;
  int scan_code;
};

TEST_F(SingleKeys, KeysWithoutACharacterGiveCodeZeroAndTheirScanCode) {
  const ExtendedKeyCase cases[] = {
      {VTERM_KEY_UP, scan_code::up},          {VTERM_KEY_DOWN, scan_code::down},
      {VTERM_KEY_LEFT, scan_code::left},      {VTERM_KEY_RIGHT, scan_code::right},
      {VTERM_KEY_HOME, scan_code::home},      {VTERM_KEY_END, scan_code::end},
      {VTERM_KEY_PAGEUP, scan_code::page_up}, {VTERM_KEY_PAGEDOWN, scan_code::page_down},
      {VTERM_KEY_INS, scan_code::insert},     {VTERM_KEY_DEL, scan_code::delete_key},
  };
  int count = 0;
  auto expect_key = [&](VTermKey key, int scan_code) {
    terminal_.press(key);
    return wait_for_key_text(++count, "0 " + std::to_string(scan_code));
  };
  for (const ExtendedKeyCase& c : cases) {
    ASSERT_TRUE(expect_key(c.key, c.scan_code));
  }
  for (int f = 1; f <= 12; ++f) {
    ASSERT_TRUE(
        expect_key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(f)), scan_code::function_key(f)))
        << "F" << f;
  }
}

TEST_F(SingleKeys, OrdinaryKeysGiveOneCode) {
  terminal_.type(U"+");
  ASSERT_TRUE(wait_for_key_text(1, "43"));
  terminal_.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(wait_for_key_text(2, "13"));
  terminal_.press(VTERM_KEY_ESCAPE);
  ASSERT_TRUE(wait_for_key_text(3, "27"));
  terminal_.press(VTERM_KEY_BACKSPACE);
  ASSERT_TRUE(wait_for_key_text(4, "8"));
  terminal_.type(U"é");
  ASSERT_TRUE(wait_for_key_text(5, "130"));
}

TEST_F(SingleKeys, BreakKeyAtASingleKeyWaitActsOnTheNextKey) {
  terminal_.type(U"+");
  ASSERT_TRUE(wait_for_key_text(1, "43"));
  terminal_.type({&ctrl_backslash, 1});
  EXPECT_FALSE(terminal_.wait_for_end(std::chrono::milliseconds{300}).has_value())
      << "the break is acted on only when a key arrives";
  terminal_.type(U"-");
  ASSERT_EQ(terminal_.wait_for_end(), exit_status(0));
  EXPECT_EQ(terminal_.row(3), "") << "the key after the break is dropped";
  EXPECT_EQ(terminal_.modes_now().text(), terminal_.modes_before().text());
}

// No character sends a signal: Ctrl+\ too reaches the program as a byte, so
// that the break key goes to no other process.
TEST_F(SingleKeys, WhileItRunsTheTerminalKeepsNoSpecialCharacterForItself) {
  const termios& running = terminal_.modes_now().modes;
  for (const int special : {VINTR, VQUIT, VSUSP, VLNEXT, VDISCARD}) {
    EXPECT_EQ(running.c_cc[special], _POSIX_VDISABLE) << "special character " << special;
  }
  EXPECT_EQ(running.c_iflag & (IXON | IXOFF), 0u) << "Ctrl+S and Ctrl+Q are keys";
}

TEST(NoTerminal, SaysSoOnStandardErrorAndEndsWithStatusTwo) {
  struct Case {
    const char* program;
    const char* message;  // each program names itself
  };
  for (const Case& c :
       {Case{HMEROLOGIO_PROGRAM, "hmerologio: XreiAzetai diadrastikO termatikO\n"},
        Case{HMEROLOGIO_GREEK_PROGRAM, "hmerologio-greek: Χρειάζεται διαδραστικό τερματικό\n"}}) {
    const PlainRun run = run_without_terminal(c.program);
    EXPECT_EQ(run.end, exit_status(2)) << c.program;
    EXPECT_EQ(run.standard_output, "") << c.program;
    EXPECT_EQ(run.standard_error, c.message);
  }
}

// Half on a terminal is not on a terminal: `hmerologio > file` and
// `hmerologio < file` are refused as a run without any terminal is, and
// nothing reaches the file or the terminal.
TEST(NoTerminal, OneStandardStreamElsewhereIsRefusedToo) {
  for (const StreamOffTerminal off_terminal :
       {StreamOffTerminal::standard_output, StreamOffTerminal::standard_input}) {
    SCOPED_TRACE(off_terminal == StreamOffTerminal::standard_output ? "output into a pipe"
                                                                    : "input from /dev/null");
    ProgramSetup setup;
    setup.off_terminal = off_terminal;
    setup.standard_error_apart = true;
    TerminalEmulator terminal({HMEROLOGIO_PROGRAM}, std::move(setup));
    ASSERT_EQ(terminal.wait_for_end(), exit_status(2));
    EXPECT_EQ(terminal.standard_error(), "hmerologio: XreiAzetai diadrastikO termatikO\n");
    EXPECT_EQ(terminal.standard_output(), "");
    EXPECT_EQ(terminal.bytes_received(), 0);
    EXPECT_EQ(terminal.modes_now().text(), terminal.modes_before().text());
  }
}

}  // namespace
}  // namespace hmerologio::e2e
