#include "tests/support/console_fakes.h"

namespace hmerologio::testing {

std::vector<ScriptEvent> keys(std::string_view text) {
  std::vector<ScriptEvent> events;
  for (char c : text) {
    events.push_back({ScriptEvent::Kind::key, Key{static_cast<CharCode>(c), 0, false}});
  }
  return events;
}

ScriptEvent extended_key(CharCode scan_code) {
  return {ScriptEvent::Kind::key, Key{0, scan_code, true}};
}

ScriptEvent break_key() { return {ScriptEvent::Kind::break_key, Key{}}; }

void ScriptedTerminal::type_ahead(const std::vector<ScriptEvent>& events) {
  pending_.insert(pending_.end(), events.begin(), events.end());
}

void ScriptedTerminal::add_batch(std::vector<ScriptEvent> batch) {
  later_batches_.push_back(std::move(batch));
}

void ScriptedTerminal::present(const console::Screen& screen) {
  ++presents_;
  presented_text_ = screen.text();
  presented_cursor_visible_ = screen.cursor_visible();
  presented_screen_ = screen;
}

std::optional<Key> ScriptedTerminal::take_key() {
  apply_breaks_at_front();
  if (pending_.empty()) {
    return std::nullopt;
  }
  const Key key = pending_.front().key;
  pending_.pop_front();
  return key;
}

void ScriptedTerminal::wait_for_key(console::BreakWakes wakes) {
  ++waits_;
  for (;;) {
    apply_breaks_at_front();
    if (!pending_.empty() || (wakes == console::BreakWakes::yes && break_requested_)) {
      return;
    }
    screens_at_batches_.push_back(presented_screen_);
    if (later_batches_.empty()) {
      throw ScriptEnded{};
    }
    const std::vector<ScriptEvent> batch = std::move(later_batches_.front());
    later_batches_.pop_front();
    pending_.insert(pending_.end(), batch.begin(), batch.end());
  }
}

void ScriptedTerminal::clear_break_and_drop_keys() {
  break_requested_ = false;
  pending_.clear();
}

void ScriptedTerminal::apply_breaks_at_front() {
  while (!pending_.empty() && pending_.front().kind == ScriptEvent::Kind::break_key) {
    break_requested_ = true;
    pending_.pop_front();
  }
}

}  // namespace hmerologio::testing
