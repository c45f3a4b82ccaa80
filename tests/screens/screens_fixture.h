// A console over a scripted keyboard that also keeps every screen shown to the
// user, one per wait for a key, so that tests can follow a whole flow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/console_fakes.h"

namespace hmerologio::testing {

// Forwards to the script and records the screen at each wait.
class RecordingTerminal final : public console::TerminalPort {
 public:
  explicit RecordingTerminal(ScriptedTerminal& script) : script_(script) {}

  void present(const console::Screen& screen) override;
  std::optional<Key> take_key() override { return script_.take_key(); }
  void wait_for_key(console::BreakWakes wakes) override { script_.wait_for_key(wakes); }
  bool break_requested() const override { return script_.break_requested(); }
  void clear_break_and_drop_keys() override { script_.clear_break_and_drop_keys(); }

  // Screen::text() of every screen presented, in order.
  const std::vector<std::string>& shown() const { return shown_; }
  // The same screens as a UTF-8 terminal shows them (see greek_text()).
  const std::vector<std::string>& shown_on_utf8() const { return shown_on_utf8_; }

 private:
  ScriptedTerminal& script_;
  std::vector<std::string> shown_;
  std::vector<std::string> shown_on_utf8_;
};

struct ScreensFixture {
  console::Screen screen;
  ScriptedTerminal script;
  RecordingTerminal terminal{script};
  CountingTonePlayer player;
  console::ToneQueue tones{player};
  console::Console console{screen, tones, terminal};

  // One batch of keys for the next wait; "\r" is ENTER.
  void then_type(std::string_view text) { script.add_keys(text); }
  void then_press(ScriptEvent key) { script.add_batch({key}); }

  int tones_sounded() {
    tones.play_out();
    return player.played();
  }
  // Row 1..25 without its trailing blanks.
  std::string row(int number) const;
};

// The 25 rows as a UTF-8 terminal shows them, trailing blanks removed, each
// followed by a newline: letters with a Greek form in Greek script.
std::string utf8_screen_text(const console::Screen& screen);

// An expected screen written as a raw string that opens with a newline, holding
// the screen's rows down to its last non-blank one; the rest are blank. Gives the
// 25 rows as Screen::text() writes them.

}  // namespace hmerologio::testing
