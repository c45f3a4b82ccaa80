// The key reader on the terminal library, its input a pipe written read by
// read and its clock the test's own: a control string cut across reads is
// dropped whole when its rest comes in time, and only a string goes on.
#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/keyboard.h"

namespace hmerologio::terminal {
namespace {

using console::Key;
using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

// A terminal type that terminfo always has, whatever TERM the tests run under.
constexpr const char* terminal_type = "xterm-256color";
constexpr int escape_delay_ms = 25;

constexpr Key escape = Key::of_code(console::key_code::escape);
constexpr Key up = Key::of_scan_code(console::scan_code::up);

// The bytes of one read, and the time since the read before.
struct Read {
  std::string bytes;
  std::chrono::milliseconds after = 0ms;
};

struct ReadsCase {
  const char* name;
  std::vector<Read> reads;
  std::vector<Key> keys;
};

std::vector<Key> typed(std::string_view characters) {
  std::vector<Key> keys;
  for (const char character : characters) {
    keys.push_back(Key::of_code(static_cast<unsigned char>(character)));
  }
  return keys;
}

std::vector<Key> joined(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> keys;
  for (const std::vector<Key>& part : parts) {
    keys.insert(keys.end(), part.begin(), part.end());
  }
  return keys;
}

std::string described(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text += key.extended ? "[scan " + std::to_string(key.scan_code) + "]"
                         : "[" + std::to_string(key.code) + "]";
  }
  return text;
}

class KeyReaderOnAPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(pipe_.data(), O_CLOEXEC), 0);
    input_ = fdopen(pipe_[0], "r");
    output_ = std::fopen("/dev/null", "w");
    ASSERT_NE(input_, nullptr);
    ASSERT_NE(output_, nullptr);
    screen_ = newterm(terminal_type, output_, input_);
    ASSERT_NE(screen_, nullptr);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
    reader_.learn_the_terminals_keys();
  }

  void TearDown() override {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (input_ != nullptr) {
      std::fclose(input_);
    }
    if (output_ != nullptr) {
      std::fclose(output_);
    }
    close(pipe_[1]);
  }

  // The keys read after each read, the reader's clock moved on before it.
  std::vector<Key> keys_of(std::span<const Read> reads) {
    std::vector<Key> keys;
    for (const Read& read : reads) {
      now_ += read.after;
      write_read(read.bytes);
      append_waiting_keys(keys);
    }
    return keys;
  }

  void write_read(std::string_view bytes) {
    EXPECT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void append_waiting_keys(std::vector<Key>& keys) {
    while (const std::optional<Key> key = reader_.next_key()) {
      keys.push_back(*key);
    }
  }

  void expect_keys(std::span<const ReadsCase> cases) {
    for (const ReadsCase& c : cases) {
      const std::vector<Key> keys = keys_of(c.reads);
      EXPECT_EQ(keys, c.keys) << c.name << ": " << described(keys);
      now_ += 1h;  // no case carries into the next
    }
  }

  std::array<int, 2> pipe_{-1, -1};
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
  SCREEN* screen_ = nullptr;
  Time now_{};
  KeyReader reader_{[this] { return now_; }};
};

// Replies to queries, as they come over a slow link: cut anywhere after the
// introducer's next byte, the rest in the next read.
TEST_F(KeyReaderOnAPipe, AControlStringCutAcrossReadsIsDroppedWhole) {
  const ReadsCase cases[] = {
      {"OSC 11 cut, its rest 60 ms later",
       {{"1\x1b]11;rgb:00"}, {"00/0000/0000\a2", 60ms}},
       typed("12")},
      {"DCS cut", {{"1\x1bP1$r"}, {"0m\x1b\\2", 60ms}}, typed("12")},
      {"cut between the Esc and the backslash of its ST",
       {{"1\x1b]0;title\x1b"}, {"\\2", 60ms}},
       typed("12")},
      {"cut right after the byte past its introducer",
       {{"1\x1b]1"}, {"1;?\a2", 60ms}},
       typed("12")},
      {"APC", {{"1\x1b_Gi=1"}, {";OK\x1b\\2", 60ms}}, typed("12")},
      {"PM", {{"1\x1b^pri"}, {"vacy\x1b\\2", 60ms}}, typed("12")},
      {"SOS", {{"1\x1bXstr"}, {"ing\a2", 60ms}}, typed("12")},
      {"in three reads, each pause measured from the read before",
       {{"1\x1b]11;"}, {"rgb:0000/", 400ms}, {"0000/0000\a2", 400ms}},
       typed("12")},
      {"its rest after just the longest pause",
       {{"1\x1b]11;rgb:00"}, {"00\a2", 500ms}},
       typed("12")},
      {"a key the library names after the cut ends it",
       {{"1\x1b]11;rgb:00"}, {"\x1b[A2", 60ms}},
       joined({typed("1"), {up}, typed("2")})},
  };
  expect_keys(cases);
}

// What the cut leaves unsent for longer than the longest pause is no longer
// taken for the string's rest: the string is dropped as far as it came.
TEST_F(KeyReaderOnAPipe, AfterTheLongestPauseTheNextReadIsKeys) {
  const ReadsCase cases[] = {
      {"a key 501 ms after the cut", {{"1\x1b]11;rgb:00"}, {"2", 501ms}}, typed("12")},
      {"keys a second after", {{"1\x1bP1$r"}, {"23", 1s}}, typed("123")},
  };
  expect_keys(cases);
}

// Only a string goes on, once a byte past its introducer has come; a lone
// introducer at the end of a read is Alt with it, and the other sequences
// come in one write as terminals send keys.
TEST_F(KeyReaderOnAPipe, OnlyAControlStringBegunGoesOn) {
  const ReadsCase cases[] = {
      {"a lone OSC introducer is Alt+]",
       {{"1\x1b]"}, {"2", 60ms}},
       joined({typed("1"), {escape}, typed("]2")})},
      {"a lone DCS introducer is Alt+Shift+P",
       {{"1\x1bP"}, {"2", 60ms}},
       joined({typed("1"), {Key::of_scan_code(25)}, typed("2")})},
      {"a CSI sequence cut short is dropped as far as it came",
       {{"1\x1b[1"}, {";5D2", 60ms}},
       typed("1;5D2")},
  };
  expect_keys(cases);
}

// A string is carried on while shorter than the bound, so that one whose end
// was lost swallows no more than that.
TEST_F(KeyReaderOnAPipe, AStringIsCarriedOnlyWithinTheLengthBound) {
  const std::string opening = "1\x1b]";
  const std::string body(longest_string_carried - 3, 'x');  // with "]", two bytes short
  const ReadsCase cases[] = {
      {"one byte short after its second read",
       {{opening + body}, {"2", 60ms}, {"\a3", 60ms}},
       typed("13")},
      {"at the bound after its second read",
       {{opening + body}, {"22", 60ms}, {"3", 60ms}},
       typed("13")},
      {"at the bound after its first read", {{opening + body + "xx"}, {"2", 60ms}}, typed("12")},
  };
  expect_keys(cases);
}

// The end drops the waiting keys, and with them a string begun.
TEST_F(KeyReaderOnAPipe, DroppingTheWaitingKeysDropsACarriedString) {
  std::vector<Key> keys;
  write_read("1\x1b]11;rgb:00");
  append_waiting_keys(keys);
  reader_.drop_waiting_keys();
  now_ += 60ms;
  write_read("2");
  append_waiting_keys(keys);
  EXPECT_EQ(keys, typed("12")) << described(keys);
}

}  // namespace
}  // namespace hmerologio::terminal
