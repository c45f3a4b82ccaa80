// Test doubles for the console: a terminal that replays a script of keys,
// break presses and resizes and keeps every screen it is shown, and a tone
// player that counts the tones it is asked to sound.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/tone_queue.h"

namespace hmerologio::testing {

using console::CharCode;
using console::Key;

// A terminal window's size in rows and columns.
struct WindowSize {
  int rows = console::screen_rows;
  int columns = console::screen_columns;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct ScriptEvent {
  enum class Kind { key, break_key, resize } kind = Kind::key;
  Key key{};
  WindowSize size{};  // for a resize
};

// Ordinary keys, one per character of the text ("\r" is ENTER).
std::vector<ScriptEvent> keys(std::string_view text);
ScriptEvent extended_key(CharCode scan_code);
ScriptEvent break_key();
ScriptEvent resize_to(WindowSize size);

// The script is a list of batches of events. Keys typed ahead are waiting
// from the start; each batch arrives while the program waits for a key, one
// batch per wait. A break or resize event happens when the keyboard reaches
// it, that is, before the key that follows it is taken; neither is a key.
//
// A resize changes the window's size only: the terminal backend draws the last
// screen presented again, or the size notice, by itself, and the console never
// hears of it. Between keys, in any order, it must change nothing the program does.
class ScriptedTerminal final : public console::TerminalPort {
 public:
  // Thrown by a wait when the script has nothing left to deliver; with
  // AtTheEnd::press_break, by a wait after the final break.
  struct ScriptEnded {};
  // What a wait does once the script has nothing left for it.
  enum class AtTheEnd {
    throw_script_ended,
    // The user presses the break key, and at a single-key wait, which the break
    // alone does not end, one more key that the break drops: the program ends
    // as the break key ends it.
    press_break,
  };

  explicit ScriptedTerminal(AtTheEnd at_the_end = AtTheEnd::throw_script_ended)
      : at_the_end_(at_the_end) {}

  void type_ahead(const std::vector<ScriptEvent>& events);
  void add_batch(std::vector<ScriptEvent> batch);
  void add_keys(std::string_view text) { add_batch(keys(text)); }
  // The break key pressed right now, between two keyboard reads.
  void press_break() {
    break_requested_ = true;
    ++breaks_pressed_;
  }
  bool keys_waiting() const { return !pending_.empty() || !later_batches_.empty(); }

  // Runs the check on every screen presented, once it is kept (presented_text()
  // is its text).
  void check_each_present(std::function<void(const console::Screen&)> check) {
    check_present_ = std::move(check);
  }

  void present(const console::Screen& screen, const console::ScreenRegions& regions) override;
  std::optional<Key> take_key() override;
  void wait_for_key(console::BreakWakes wakes) override;
  bool break_requested() const override { return break_requested_; }
  void clear_break_and_drop_keys() override;

  int waits() const { return waits_; }
  // Screen::text() of every screen presented, in order: one per wait.
  const std::vector<std::string>& shown() const { return shown_; }
  // The screen as the last `present` showed it.
  const std::string& presented_text() const { return shown_.back(); }
  // The same screens as a UTF-8 terminal shows them (see utf8_screen_text()).
  const std::vector<std::string>& shown_on_utf8() const { return shown_on_utf8_; }
  bool presented_cursor_visible() const { return presented_cursor_visible_; }
  // The regions named with each screen presented, in order, and with the last.
  const std::vector<console::ScreenRegions>& regions_presented() const { return regions_; }
  const console::ScreenRegions& presented_regions() const { return regions_.back(); }
  // Break presses the keyboard has reached so far, the one at the end included.
  int breaks_pressed() const { return breaks_pressed_; }

  // The window's size after the resizes the keyboard has reached.
  WindowSize window() const { return window_; }
  // The screen each batch was typed at, in order, and last the screen the
  // program waited at when the script ran out: what a user saw after each batch.
  const std::vector<console::Screen>& screens_at_batches() const { return screens_at_batches_; }

 private:
  void apply_events_at_front();
  void end_script(console::BreakWakes wakes);

  AtTheEnd at_the_end_;
  std::deque<ScriptEvent> pending_;
  std::deque<std::vector<ScriptEvent>> later_batches_;
  bool break_requested_ = false;
  bool script_ran_out_ = false;  // with AtTheEnd::press_break
  int breaks_pressed_ = 0;
  int waits_ = 0;
  std::function<void(const console::Screen&)> check_present_;
  std::vector<std::string> shown_;
  std::vector<std::string> shown_on_utf8_;
  bool presented_cursor_visible_ = false;
  WindowSize window_{};
  console::Screen presented_screen_;
  std::vector<console::ScreenRegions> regions_;
  std::vector<console::Screen> screens_at_batches_;
};

// The 25 rows as a UTF-8 terminal shows them, trailing blanks removed, each
// followed by a newline: letters with a Greek form in Greek script.
std::string utf8_screen_text(const console::Screen& screen);

// Sounds nothing and counts the tones. Its clock stands still but for the
// queue's waits, which it passes at once: a test never waits for a tone.
class CountingTonePlayer final : public console::TonePlayer {
 public:
  console::TimerTicks now() const override { return now_; }
  void sound(console::TimerTicks start) override { starts_.push_back(start); }
  void silence_from(console::TimerTicks from) override;
  bool wait_until(console::TimerTicks time) override;

  // The tones started by now.
  int played() const;
  // The start of every tone sounded and not silenced, in order.
  const std::vector<console::TimerTicks>& starts() const { return starts_; }
  // Each wait of the queue, the time waited for.
  const std::vector<console::TimerTicks>& waits() const { return waits_; }
  // From now on a wait tells the queue at once that the program is being ended.
  void end_the_program() { ending_ = true; }
  // The clock moves on by itself, as time passes between two calls.
  void pass(console::TimerTicks span) { now_ += span; }

 private:
  console::TimerTicks now_{};
  std::vector<console::TimerTicks> starts_;
  std::vector<console::TimerTicks> waits_;
  bool ending_ = false;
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
