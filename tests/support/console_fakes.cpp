/*
 * Replays a script of batches to the console through its terminal calls and records what the
 * console presents. A wait moves the next batch into the pending events and take_key() removes
 * keys from their front; both first apply the breaks and resizes standing there, so what is then
 * at the front is a key. Once the batches run out, a wait throws ScriptEnded, or first presses the
 * break and throws when it runs out again. The tone player keeps only start times and compares
 * them with a clock of its own.
 */
#include "tests/support/console_fakes.h"

#include <algorithm>

#include "console/glyphs.h"

namespace hmerologio::testing {
namespace {

// Any key will do: the break that comes before it drops it.
constexpr Key key_after_the_last_break{' ', 0, false};

}  // namespace

std::vector<ScriptEvent> keys(std::string_view text) {
  std::vector<ScriptEvent> events;
  for (char c : text) {
    events.push_back({ScriptEvent::Kind::key, Key{static_cast<CharCode>(c), 0, false}, {}});
  }
  return events;
}

ScriptEvent extended_key(CharCode scan_code) {
  return {ScriptEvent::Kind::key, Key{0, scan_code, true}, {}};
}

ScriptEvent break_key() { return {ScriptEvent::Kind::break_key, Key{}, {}}; }

ScriptEvent resize_to(WindowSize size) { return {ScriptEvent::Kind::resize, Key{}, size}; }

void ScriptedTerminal::type_ahead(const std::vector<ScriptEvent>& events) {
  pending_.insert(pending_.end(), events.begin(), events.end());
}

void ScriptedTerminal::add_batch(std::vector<ScriptEvent> batch) {
  later_batches_.push_back(std::move(batch));
}

// Everything is stored before the check runs, so the check can ask the terminal for the text and
// regions of this very screen. The screen is copied because the console may draw on its own before
// a later wait records this one.
void ScriptedTerminal::present(const console::Screen& screen,
                               const console::ScreenRegions& regions) {
  shown_.push_back(screen.text());
  regions_.push_back(regions);
  shown_on_utf8_.push_back(utf8_screen_text(screen));
  presented_cursor_visible_ = screen.cursor_visible();
  presented_screen_ = screen;
  if (check_present_) {
    check_present_(screen);
  }
}

// Never fetches a batch: only a wait does, so polling for a key cannot use up the script.
std::optional<Key> ScriptedTerminal::take_key() {
  apply_events_at_front();
  if (pending_.empty()) {
    return std::nullopt;
  }
  const Key key = pending_.front().key;
  pending_.pop_front();
  return key;
}

void ScriptedTerminal::wait_for_key(console::BreakWakes wakes) {
  ++waits_;
  // A batch may hold no key, such as a lone resize; the loop then records the screen again and
  // takes the next batch within the same counted wait.
  for (;;) {
    apply_events_at_front();
    if (!pending_.empty() || (wakes == console::BreakWakes::yes && break_requested_)) {
      return;
    }
    screens_at_batches_.push_back(presented_screen_);
    if (later_batches_.empty()) {
      end_script(wakes);
      return;
    }
    const std::vector<ScriptEvent> batch = std::move(later_batches_.front());
    later_batches_.pop_front();
    pending_.insert(pending_.end(), batch.begin(), batch.end());
  }
}

// Drops only what has already arrived; batches for later waits stay in the script.
void ScriptedTerminal::clear_break_and_drop_keys() {
  break_requested_ = false;
  pending_.clear();
}

void ScriptedTerminal::apply_events_at_front() {
  while (!pending_.empty() && pending_.front().kind != ScriptEvent::Kind::key) {
    if (pending_.front().kind == ScriptEvent::Kind::break_key) {
      press_break();
    } else {
      window_ = pending_.front().size;
    }
    pending_.pop_front();
  }
}

void ScriptedTerminal::end_script(console::BreakWakes wakes) {
  // A program still waiting after the final break has not ended as it should.
  if (at_the_end_ == AtTheEnd::throw_script_ended || script_ran_out_) {
    throw ScriptEnded{};
  }
  script_ran_out_ = true;
  press_break();
  // The wait returns straight after this, so where a break does not wake it, a key must be there
  // for the caller to take.
  if (wakes == console::BreakWakes::no) {
    pending_.push_back({ScriptEvent::Kind::key, key_after_the_last_break, {}});
  }
}

std::string utf8_screen_text(const console::Screen& screen) {
  std::string text;
  for (int row = 1; row <= console::screen_rows; ++row) {
    std::string shown = console::shown_row_text(screen, row, true);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole row is
    // erased.
    shown.erase(shown.find_last_not_of(' ') + 1);  // a blank shows as a space, in one byte
    text += shown + '\n';
  }
  return text;
}

// A tone starting exactly at the given time is silenced too.
void CountingTonePlayer::silence_from(console::TimerTicks from) {
  std::erase_if(starts_, [from](console::TimerTicks start) { return start >= from; });
}

bool CountingTonePlayer::wait_until(console::TimerTicks time) {
  waits_.push_back(time);
  if (ending_) {
    return false;  // at once, as a real player does when told of the end
  }
  // The clock never runs backwards: at 10, a wait for 7 leaves it at 10.
  now_ = std::max(now_, time);
  return true;
}

int CountingTonePlayer::played() const {
  return static_cast<int>(std::count_if(
      starts_.begin(), starts_.end(), [this](console::TimerTicks start) { return start <= now_; }));
}

}  // namespace hmerologio::testing
