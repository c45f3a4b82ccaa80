// The keys of a web page's keyboard as the console's keys: a table of what
// the browser reports (KeyboardEvent key, code and modifiers) and what the
// program gets, and text typed or pasted as a whole.
#include "web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hmerologio::web {
namespace {

using console::Key;
namespace scan_code = console::scan_code;
using Kind = PageKey::Kind;

constexpr int none = 0;
constexpr int shift = modifier::shift;
constexpr int ctrl = modifier::ctrl;
constexpr int alt = modifier::alt;
constexpr int meta = modifier::meta;

PageKey key(console::CharCode code) { return {Kind::key, Key::of_code(code)}; }
PageKey extended(console::CharCode scan) { return {Kind::key, Key::of_scan_code(scan)}; }
constexpr PageKey break_key{Kind::break_key, {}};
constexpr PageKey dropped{Kind::dropped, {}};
constexpr PageKey not_ours{Kind::not_ours, {}};

// Every key a text types, taken one at a time as the program takes them.
std::vector<Key> keys_of_text(std::string_view utf8) {
  TextKeys text{std::string(utf8)};
  std::vector<Key> keys;
  while (const std::optional<Key> key = text.next()) {
    keys.push_back(*key);
  }
  EXPECT_EQ(text.left(), 0U);
  return keys;
}

struct KeyCase {
  const char* key;
  const char* code;
  int modifiers;
  PageKey expected;
};

TEST(PageKey, GivesWhatTheTerminalGives) {
  const KeyCase cases[] = {
      // Characters as their codes; outside ASCII the code page 437 code.
      {"a", "KeyA", none, key('a')},
      {"A", "KeyA", shift, key('A')},
      {"+", "NumpadAdd", none, key('+')},
      {" ", "Space", none, key(' ')},
      {"é", "KeyE", none, key(130)},
      {"α", "KeyA", none, key(224)},
      {"€", "KeyE", alt | ctrl, dropped},  // AltGr+E: typed, but code page 437 lacks it
      {"♪", "", none, dropped},            // the PC's picture of 13 is no ENTER
      {"⌂", "", none, dropped},
      {"@", "KeyQ", alt | ctrl, key('@')},
      // The keys with a character code of their own.
      {"Enter", "Enter", none, key(13)},
      {"Enter", "NumpadEnter", none, key(13)},
      {"Backspace", "Backspace", none, key(8)},
      {"Tab", "Tab", none, key(9)},
      {"Escape", "Escape", none, key(27)},
      // Ctrl with a letter as a terminal sends it; Ctrl+J and ENTER differ.
      {"a", "KeyA", ctrl, key(1)},
      {"j", "KeyJ", ctrl, key(10)},
      {"m", "KeyM", ctrl, key(13)},
      {"z", "KeyZ", ctrl, key(26)},
      {"c", "KeyC", ctrl, key(3)},
      {"ψ", "KeyC", ctrl, key(3)},  // a Greek layout: the letter's place decides
      {"[", "BracketLeft", ctrl, key(27)},
      {"]", "BracketRight", ctrl, key(29)},
      {"^", "Digit6", ctrl | shift, key(30)},
      {"_", "Minus", ctrl | shift, key(31)},
      {" ", "Space", ctrl, key(0)},
      // The extended keys: code 0 and the PC scan code.
      {"ArrowUp", "ArrowUp", none, extended(scan_code::up)},
      {"ArrowDown", "ArrowDown", shift, extended(scan_code::down)},
      {"ArrowLeft", "ArrowLeft", none, extended(scan_code::left)},
      {"ArrowRight", "ArrowRight", none, extended(scan_code::right)},
      {"ArrowLeft", "ArrowLeft", ctrl, extended(scan_code::ctrl_left)},
      {"ArrowRight", "ArrowRight", ctrl, extended(scan_code::ctrl_right)},
      {"Home", "Home", none, extended(scan_code::home)},
      {"Home", "Home", ctrl, extended(scan_code::ctrl_home)},
      {"End", "End", none, extended(scan_code::end)},
      {"End", "End", ctrl, extended(scan_code::ctrl_end)},
      {"PageUp", "PageUp", none, extended(scan_code::page_up)},
      {"PageUp", "PageUp", ctrl, extended(scan_code::ctrl_page_up)},
      {"PageDown", "PageDown", none, extended(scan_code::page_down)},
      {"PageDown", "PageDown", ctrl, extended(scan_code::ctrl_page_down)},
      {"Insert", "Insert", none, extended(scan_code::insert)},
      {"Delete", "Delete", none, extended(scan_code::delete_key)},
      {"Clear", "Numpad5", none, extended(scan_code::keypad_5)},
      {"Tab", "Tab", shift, extended(scan_code::shift_tab)},
      {"F1", "F1", none, extended(59)},
      {"F4", "F4", none, extended(62)},
      {"F7", "F7", none, extended(65)},
      {"F10", "F10", none, extended(68)},
      {"F7", "F7", shift, extended(65)},
      // The break key.
      {"\\", "Backslash", ctrl, break_key},
      {"Cancel", "Pause", ctrl, break_key},
      // What is left to the browser.
      {"c", "KeyC", ctrl | shift, not_ours},  // copy, as in a terminal window
      {"v", "KeyV", ctrl | shift, not_ours},  // paste
      {"Insert", "Insert", shift, not_ours},  // paste too
      {"F5", "F5", none, not_ours},           // reload
      {"F5", "F5", shift, not_ours},
      {"F6", "F6", none, not_ours},    // the address bar
      {"F11", "F11", none, not_ours},  // full screen
      {"F12", "F12", none, not_ours},  // the developer tools
      {"F12", "F12", shift, not_ours},
      {"f", "KeyF", alt, not_ours},
      {"ArrowLeft", "ArrowLeft", alt, not_ours},
      {"c", "KeyC", meta, not_ours},
      {"=", "Equal", ctrl, not_ours},  // zoom
      {"0", "Digit0", ctrl, not_ours},
      {"ArrowUp", "ArrowUp", ctrl, not_ours},
      {"Tab", "Tab", ctrl, not_ours},
      {"Shift", "ShiftLeft", shift, not_ours},
      {"Dead", "BracketLeft", none, not_ours},
      {"Unidentified", "", none, not_ours},
      {"Pause", "Pause", none, not_ours},
      {"F5", "F5", ctrl, not_ours},
      {"F13", "F13", none, not_ours},
      {"F0", "F0", none, not_ours},
      {"F01", "F1", none, not_ours},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " (" + c.code + ") with modifiers " +
                 std::to_string(c.modifiers));
    EXPECT_EQ(page_key(c.key, c.code, c.modifiers), c.expected);
  }
}

TEST(KeysOfText, TypeEachCharacterInOrder) {
  EXPECT_EQ(keys_of_text("1é\t"),
            (std::vector<Key>{Key::of_code('1'), Key::of_code(130), Key::of_code(9)}));
  EXPECT_EQ(keys_of_text("a€b"), (std::vector<Key>{Key::of_code('a'), Key::of_code('b')}))
      << "a character code page 437 lacks is dropped";
  EXPECT_TRUE(keys_of_text("").empty());
}

// A control code comes only from its key: the PC's pictures of them, pasted,
// are dropped (♪ 13, ◘ 8, ← 27, ☺ 1, ⌂ 127).
TEST(KeysOfText, ThePicturesOfControlCodesAreDropped) {
  EXPECT_EQ(keys_of_text("1♪◘←☺⌂2"), (std::vector<Key>{Key::of_code('1'), Key::of_code('2')}));
}

TEST(KeysOfText, EachLineBreakIsEnter) {
  const Key enter = Key::of_code(13);
  EXPECT_EQ(keys_of_text("1\r\n2\n3\r4"),
            (std::vector<Key>{Key::of_code('1'), enter, Key::of_code('2'), enter, Key::of_code('3'),
                              enter, Key::of_code('4')}));
  EXPECT_EQ(keys_of_text("\n\n"), (std::vector<Key>{enter, enter}));
}

TEST(KeysOfText, ABrokenCharacterIsSkippedAlone) {
  EXPECT_EQ(keys_of_text("a\xc3"
                         "b\xe2\x82"
                         "c"),
            (std::vector<Key>{Key::of_code('a'), Key::of_code('b'), Key::of_code('c')}));
  EXPECT_EQ(keys_of_text("\xce\xb1\xf0\x9f\x98\x80"), (std::vector<Key>{Key::of_code(224)}))
      << "alpha, then an emoji that code page 437 lacks";
}

// The text is held as it came and read only as far as the keys taken: a
// character the program cannot take costs no key, and the rest waits.
TEST(KeysOfText, TakenOneKeyAtATime) {
  TextKeys text{
      "1\xe2\x82\xac"
      "2\r\n3"};  // 1, the euro sign, 2, CR LF, 3
  EXPECT_EQ(text.left(), 8U);
  EXPECT_EQ(text.next(), Key::of_code('1'));
  EXPECT_EQ(text.left(), 7U);
  EXPECT_EQ(text.next(), Key::of_code('2'));
  EXPECT_EQ(text.left(), 3U);
  EXPECT_EQ(text.next(), Key::of_code(13));
  EXPECT_EQ(text.left(), 2U) << "the line feed after it is read with the next key";
  EXPECT_EQ(text.next(), Key::of_code('3'));
  EXPECT_EQ(text.next(), std::nullopt);
  EXPECT_EQ(text.next(), std::nullopt);
}

TEST(TextWithin, CutsNoCharacter) {
  struct CutCase {
    std::string_view utf8;
    std::size_t bytes;
    std::string_view kept;
  };
  const CutCase cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"a\xce\xb1", 2, "a"},  // not half an alpha
      {"a\xce\xb1", 3, "a\xce\xb1"},
      {"\xf0\x9f\x98\x80x", 3, ""},  // nor three quarters of an emoji
      {"\xf0\x9f\x98\x80x", 4, "\xf0\x9f\x98\x80"},
      {"abc", 0, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string(c.utf8) + " within " + std::to_string(c.bytes));
    EXPECT_EQ(text_within(c.utf8, c.bytes), c.kept);
  }
}

}  // namespace
}  // namespace hmerologio::web
