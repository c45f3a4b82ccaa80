// The numeric keypad and the keys of a PC keyboard that need Shift or Ctrl,
// as a terminal in the keypad mode the program sets sends them: each key
// gives the character or the PC scan code it has on a PC, and a key that has
// no PC equivalent is dropped. The keypad mode holds from the first key on,
// and again from the first key after `fg`.
#include <csignal>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "tests/e2e/calendar_run.h"
#include "tests/support/expected_screens.h"

namespace hmerologio::e2e {
namespace {

// Keys read one at a time, shown as their key texts: key n on row n + 1.
class KeyTexts : public ::testing::Test {
 protected:
  // A single-key wait drops the keys typed before it: type only once it waits.
  void SetUp() override { ASSERT_TRUE(terminal_.wait_for_row(1, "keys")); }

  ::testing::AssertionResult next_key_text(std::string_view codes) {
    ++count_;
    return terminal_.wait_for_row(count_ + 1, std::to_string(count_) + ": " + std::string(codes));
  }

  TerminalEmulator terminal_{{LINE_ECHO_PROGRAM, "keys"}};
  int count_ = 0;
};

struct KeypadKey {
  VTermKey key;
  const char* codes;
};

TEST_F(KeyTexts, TheKeypadsKeysGiveTheirCharacters) {
  const KeypadKey keypad[] = {
      {VTERM_KEY_KP_0, "48"},     {VTERM_KEY_KP_1, "49"},      {VTERM_KEY_KP_2, "50"},
      {VTERM_KEY_KP_3, "51"},     {VTERM_KEY_KP_4, "52"},      {VTERM_KEY_KP_5, "53"},
      {VTERM_KEY_KP_6, "54"},     {VTERM_KEY_KP_7, "55"},      {VTERM_KEY_KP_8, "56"},
      {VTERM_KEY_KP_9, "57"},     {VTERM_KEY_KP_PLUS, "43"},   {VTERM_KEY_KP_MINUS, "45"},
      {VTERM_KEY_KP_MULT, "42"},  {VTERM_KEY_KP_DIVIDE, "47"}, {VTERM_KEY_KP_PERIOD, "46"},
      {VTERM_KEY_KP_ENTER, "13"},
  };
  for (const KeypadKey& k : keypad) {
    terminal_.press(k.key);
    ASSERT_TRUE(next_key_text(k.codes)) << "keypad key " << k.key;
  }
}

struct KeyWithModifier {
  const char* name;
  VTermKey key;
  VTermModifier modifiers;
  const char* codes;
};

TEST_F(KeyTexts, ShiftTabAndTheCtrlKeysGiveTheirPcScanCodes) {
  const KeyWithModifier keys[] = {
      {"Shift+Tab", VTERM_KEY_TAB, VTERM_MOD_SHIFT, "0 15"},
      {"Ctrl+Left", VTERM_KEY_LEFT, VTERM_MOD_CTRL, "0 115"},
      {"Ctrl+Right", VTERM_KEY_RIGHT, VTERM_MOD_CTRL, "0 116"},
      {"Ctrl+End", VTERM_KEY_END, VTERM_MOD_CTRL, "0 117"},
      {"Ctrl+Page Down", VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL, "0 118"},
      {"Ctrl+Home", VTERM_KEY_HOME, VTERM_MOD_CTRL, "0 119"},
      {"Ctrl+Page Up", VTERM_KEY_PAGEUP, VTERM_MOD_CTRL, "0 132"},
  };
  for (const KeyWithModifier& k : keys) {
    terminal_.press(k.key, k.modifiers);
    ASSERT_TRUE(next_key_text(k.codes)) << k.name;
  }
}

// Keypad 5 with NumLock off has no character: xterm sends it as "Begin", in
// the cursor keys' application mode that the program sets.
TEST_F(KeyTexts, KeypadFiveWithoutNumLockGivesItsPcScanCode) {
  terminal_.send_bytes("\x1bOE");
  ASSERT_TRUE(next_key_text("0 76"));
}

struct SentKey {
  const char* name;
  std::string_view bytes;
  const char* codes;
};

// The standard VT220/xterm forms of keys that terminfo's entry for the
// terminal (xterm-256color) does not name: the cursor keys in normal mode,
// the VT220 editing and function keys, a modifier on SS3. And Alt with a
// letter or digit, which a terminal sends as Esc and the character.
TEST_F(KeyTexts, StandardFormsAndAltKeysGiveTheirPcScanCodes) {
  const SentKey keys[] = {
      {"CSI C", "\x1b[C", "0 77"},
      {"CSI H", "\x1b[H", "0 71"},
      {"CSI 1 ~", "\x1b[1~", "0 71"},
      {"CSI 4 ~", "\x1b[4~", "0 79"},
      {"CSI 11 ~", "\x1b[11~", "0 59"},
      {"CSI 1;5 D", "\x1b[1;5D", "0 115"},
      {"SS3 5 C", "\x1bO5C", "0 116"},
      {"Alt+q", "\x1bq", "0 16"},
      {"Alt+M", "\x1bM", "0 50"},
      {"Alt+0",
       "\x1b"
       "0",
       "0 129"},
      {"Alt+-", "\x1b-", "0 130"},
  };
  for (const SentKey& k : keys) {
    terminal_.send_bytes(k.bytes);
    ASSERT_TRUE(next_key_text(k.codes)) << k.name;
  }
}

// A key with no PC equivalent gives nothing; the key after it comes as usual.
TEST_F(KeyTexts, AKeyWithNoPcEquivalentIsDropped) {
  const VTermKey no_pc_key[] = {
      VTERM_KEY_KP_COMMA,  // a keypad comma, which a PC keypad lacks
      VTERM_KEY_KP_EQUAL,  // the keypad's = of some keyboards
  };
  for (const VTermKey key : no_pc_key) {
    terminal_.press(key);
    terminal_.type(U"+");
    ASSERT_TRUE(next_key_text("43")) << "after key " << key;
  }
}

// The month view steps with the keypad's + and - as with the main keyboard's.
TEST(KeypadAtTheMonthView, PlusAndMinusStepTheMonth) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.open_month_view(U"10", U"1582"));
  terminal.press(VTERM_KEY_KP_MINUS);
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.text() == testing::whole_screen(testing::expected::september_1582_view);
      },
      "September 1582"));
  terminal.press(VTERM_KEY_KP_PLUS);
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.text() == testing::whole_screen(testing::expected::october_1582_view);
      },
      "October 1582 again"));
  EXPECT_EQ(terminal.bells(), 0);
}

// ---------------------------------------------------------------------------
// The keypad mode the program sets, in which a terminal sends these keys: the
// first key after the start, and the first after `fg`, come in it too.

constexpr std::string_view title_prompt = "                        PatHste <ENTER> gia synExish";

TEST(KeypadMode, TheVeryFirstKeyIsAnArrowKey) {
  CalendarRun calendar;
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  terminal.press(VTERM_KEY_LEFT);  // on the empty line: nothing to erase
  terminal.type(U"x");
  ASSERT_TRUE(
      terminal.wait_until([&] { return terminal.row(19).ends_with('x'); }, "the echo of x"));
  EXPECT_EQ(terminal.row(19), std::string(title_prompt) + " x");
  EXPECT_EQ(terminal.cursor(), (CursorState{19, 55, true}));
}

TEST(KeypadMode, TheFirstArrowKeyAfterFgErasesOneCharacter) {
  ProgramSetup under_shell;
  under_shell.job_control = JobControl::shell_restoring_modes;
  CalendarRun calendar(std::move(under_shell));
  TerminalEmulator& terminal = calendar.terminal();
  ASSERT_TRUE(calendar.at_title_prompt());
  terminal.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(calendar.at_month_prompt());
  terminal.type(U"123");
  terminal.press(VTERM_KEY_LEFT);
  ASSERT_TRUE(terminal.wait_for_row(21, std::string(month_prompt) + "   12"));

  terminal.send_signal(SIGTSTP);
  ASSERT_TRUE(terminal.wait_for_stop());
  terminal.continue_in_foreground();
  ASSERT_TRUE(terminal.wait_until(
      [&] {
        return terminal.cursor() == CursorState{21, 29, true};
      },
      "the month prompt drawn again"));
  terminal.press(VTERM_KEY_LEFT);
  const std::string before_the_key = terminal.row(21);
  ASSERT_TRUE(terminal.wait_until([&] { return terminal.row(21) != before_the_key; },
                                  "the Left key acted on"));
  EXPECT_EQ(terminal.row(21), std::string(month_prompt) + "   1");
  EXPECT_EQ(terminal.cursor(), (CursorState{21, 28, true}));
}

}  // namespace
}  // namespace hmerologio::e2e
