// Test doubles for the console: a terminal that replays a script of keys and
// break events, and a tone player that counts the tones it is asked to sound.
#pragma once

#include <atomic>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace hmerologio::testing {

using console::CharCode;
using console::Key;

struct ScriptEvent {
  enum class Kind { key, break_key } kind = Kind::key;
  Key key{};
};

// Ordinary keys, one per character of the text ("\r" is ENTER).
std::vector<ScriptEvent> keys(std::string_view text);
ScriptEvent extended_key(CharCode scan_code);
ScriptEvent break_key();

// The script is a list of batches of events. Keys typed ahead are waiting
// from the start; each batch arrives while the program waits for a key, one
// batch per wait. A break event sets the stop request when the keyboard
// reaches it, that is, before the key that follows it is taken.
class ScriptedTerminal final : public console::TerminalPort {
 public:
  // Thrown by a wait when the script has nothing left to deliver.
  struct ScriptEnded {};

  void type_ahead(const std::vector<ScriptEvent>& events);
  void add_batch(std::vector<ScriptEvent> batch);
  void add_keys(std::string_view text) { add_batch(keys(text)); }
  // The break key pressed right now, between two keyboard reads.
  void press_break() { break_requested_ = true; }
  bool keys_waiting() const { return !pending_.empty() || !later_batches_.empty(); }

  void present(const console::Screen& screen) override;
  std::optional<Key> take_key() override;
  void wait_for_key(console::BreakWakes wakes) override;
  bool break_requested() const override { return break_requested_; }
  void clear_break_and_drop_keys() override;

  int presents() const { return presents_; }
  int waits() const { return waits_; }
  // The screen as the last `present` showed it.
  const std::string& presented_text() const { return presented_text_; }
  bool presented_cursor_visible() const { return presented_cursor_visible_; }
  // The screen each batch was typed at, in order, and last the screen the
  // program waited at when the script ran out: what a user saw after each batch.
  const std::vector<console::Screen>& screens_at_batches() const { return screens_at_batches_; }

 private:
  void apply_breaks_at_front();

  std::deque<ScriptEvent> pending_;
  std::deque<std::vector<ScriptEvent>> later_batches_;
  bool break_requested_ = false;
  int presents_ = 0;
  int waits_ = 0;
  std::string presented_text_;
  bool presented_cursor_visible_ = false;
  console::Screen presented_screen_;
  std::vector<console::Screen> screens_at_batches_;
};

// Sounds nothing; counts the tones and returns at once.
class CountingTonePlayer final : public console::TonePlayer {
 public:
  bool play_tone() override {
    ++played_;
    return true;
  }
  int played() const { return played_; }

 private:
  std::atomic<int> played_{0};
};

// A console over a fresh screen model, a scripted terminal and counted tones.
struct ConsoleFixture {
  console::Screen screen;
  ScriptedTerminal terminal;
  CountingTonePlayer player;
  console::ToneQueue tones{player};
  console::Console console{screen, tones, terminal};

  // Every tone queued so far, once it has played.
  int tones_sounded() {
    tones.play_out();
    return player.played();
  }
};

}  // namespace hmerologio::testing
