// Fuzzes the keyboard half of the console over the screen model: arbitrary
// keys, extended keys and break presses go into input_line, poll_key and
// wait_for_fresh_key, from any cursor position. After every key the cursor
// must stand inside the screen; every line must hold what its keys typed and
// at most 255 characters; the break key is the only way out of an operation.
//
// The fuzz input is read as a list of operations, each one byte, followed by
// whatever that operation needs:
//   op % 5 == 0  input_line; the next byte picks one of the three prompt forms
//   op % 5 == 1  poll_key
//   op % 5 == 2  wait_for_fresh_key
//   op % 5 == 3  locate; two bytes give the row and the column
//   op % 5 == 4  keys typed while the program was busy: one batch of events
// Every wait for a key takes the next batch from the input: a count byte, then
// that many events, decoded as tests/fuzz/key_script.h says; a resize event
// changes nothing the console hears of. The input running out ends the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/line_items.h"
#include "console/tone_queue.h"
#include "tests/fuzz/key_script.h"

namespace {

using hmerologio::console::BreakKeyPressed;
using hmerologio::console::BreakWakes;
using hmerologio::console::CharCode;
using hmerologio::console::Console;
using hmerologio::console::Key;
using hmerologio::console::KeyText;
using hmerologio::console::max_line_length;
using hmerologio::console::QuestionMark;
using hmerologio::console::Screen;
using hmerologio::console::screen_columns;
using hmerologio::console::screen_rows;
using hmerologio::console::ScreenRegions;
using hmerologio::console::TerminalPort;
using hmerologio::testing::ScriptEvent;
namespace key_script = hmerologio::testing::key_script;

using hmerologio::console::scan_code::left;
constexpr CharCode enter_code = hmerologio::console::key_code::enter;
constexpr CharCode backspace_code = hmerologio::console::key_code::backspace;
constexpr CharCode escape_code = hmerologio::console::key_code::escape;

struct InputEnded {};

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "broken: %s\n", invariant);
  std::abort();
}

void require(bool holds, const char* invariant) {
  if (!holds) {
    broken(invariant);
  }
}

void require_cursor_inside(const Screen& screen) {
  const auto [row, column] = screen.cursor();
  require(row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns,
          "the cursor stands inside rows 1..25 and columns 1..80");
}

// The fuzz input, read one byte at a time; running out ends the run.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  std::uint8_t next() {
    if (empty()) {
      throw InputEnded{};
    }
    return data_[at_++];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Event {
  bool is_break = false;
  Key key{};
  int batch = 0;  // which arrival brought it
};

// A keyboard that takes its keys from the fuzz input, one batch per wait, and
// checks the screen every time the console looks for a key.
class FuzzKeyboard final : public TerminalPort {
 public:
  FuzzKeyboard(InputBytes& input, const Screen& screen) : input_(input), screen_(screen) {}

  void present(const Screen& screen, const ScreenRegions&) override {
    require_cursor_inside(screen);
    require(screen.cursor_visible() == cursor_expected_visible_,
            "the cursor mark shows while a line is typed, and only then");
  }

  std::optional<Key> take_key() override {
    require_cursor_inside(screen_);
    apply_breaks_at_front();
    if (pending_.empty()) {
      return std::nullopt;
    }
    const Event event = pending_.front();
    pending_.pop_front();
    taken_.push_back(event);
    return event.key;
  }

  void wait_for_key(BreakWakes wakes) override {
    for (;;) {
      apply_breaks_at_front();
      if (!pending_.empty() || (wakes == BreakWakes::yes && break_requested_)) {
        return;
      }
      arrive_batch();
    }
  }

  bool break_requested() const override { return break_requested_; }
  void clear_break_and_drop_keys() override {
    break_requested_ = false;
    pending_.clear();
  }

  // One batch of events from the input joins the type-ahead buffer.
  void arrive_batch() {
    ++batches_;
    for (int count = input_.next(); count > 0; --count) {
      add_event(input_.next());
    }
  }

  void expect_cursor_visible(bool visible) { cursor_expected_visible_ = visible; }
  bool keys_waiting() const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const Event& event) { return !event.is_break; });
  }
  bool all_waiting_from_last_batch() const {
    return std::all_of(pending_.begin(), pending_.end(),
                       [&](const Event& event) { return event.batch == batches_; });
  }
  int breaks_pressed() const { return breaks_pressed_; }
  int batches() const { return batches_; }
  // The keys the console has taken since the last call.
  std::vector<Event> take_log() { return std::exchange(taken_, {}); }

 private:
  // A resize changes only the window, which the console never hears of.
  void add_event(std::uint8_t byte) {
    std::vector<ScriptEvent> events;
    key_script::add_events(
        byte, [this] { return input_.next(); }, events);
    for (const ScriptEvent& event : events) {
      if (event.kind != ScriptEvent::Kind::resize) {
        pending_.push_back({event.kind == ScriptEvent::Kind::break_key, event.key, batches_});
      }
    }
  }

  void apply_breaks_at_front() {
    while (!pending_.empty() && pending_.front().is_break) {
      break_requested_ = true;
      ++breaks_pressed_;
      pending_.pop_front();
    }
  }

  InputBytes& input_;
  const Screen& screen_;
  std::deque<Event> pending_;
  std::vector<Event> taken_;
  bool break_requested_ = false;
  bool cursor_expected_visible_ = false;
  int batches_ = 0;
  int breaks_pressed_ = 0;
};

// Sounds nothing; its clock moves only when the queue waits, at once.
class SilentTonePlayer final : public hmerologio::console::TonePlayer {
 public:
  hmerologio::console::TimerTicks now() const override { return now_; }
  void sound(hmerologio::console::TimerTicks) override {}
  void silence_from(hmerologio::console::TimerTicks) override {}
  bool wait_until(hmerologio::console::TimerTicks time) override {
    now_ = std::max(now_, time);
    return true;
  }

 private:
  hmerologio::console::TimerTicks now_{};
};

// What a line holds after its keys, read straight from the editing table.
std::string typed_line(const std::vector<Event>& taken) {
  std::string line;
  for (const Event& event : taken) {
    const Key& key = event.key;
    if (!key.extended && key.code == enter_code) {
      break;
    }
    if (key.extended ? key.scan_code == hmerologio::console::scan_code::left
                     : key.code == backspace_code) {
      if (!line.empty()) {
        line.pop_back();
      }
    } else if (!key.extended && key.code == escape_code) {
      line.clear();
    } else if (line.size() < max_line_length) {
      line.push_back(static_cast<char>(key.extended ? 0 : key.code));
    }
  }
  return line;
}

KeyText text_of(const Key& key) {
  return key.extended ? KeyText{'\0', static_cast<char>(key.scan_code)}
                      : KeyText(1, static_cast<char>(key.code));
}

struct PromptForm {
  std::string_view prompt;
  QuestionMark question_mark;
};

constexpr PromptForm prompt_forms[] = {
    {"                        PatHste <ENTER> gia synExish ", QuestionMark::no},
    {"", QuestionMark::no},
    {"PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH", QuestionMark::yes},
};
constexpr int prompt_form_count = sizeof prompt_forms / sizeof prompt_forms[0];

class Session {
 public:
  Session(const std::uint8_t* data, std::size_t size) : input_(data, size) {}

  void run() {
    while (!input_.empty()) {
      const int breaks_before = keyboard_.breaks_pressed();
      try {
        run_operation(input_.next());
      } catch (const BreakKeyPressed&) {
        require(keyboard_.breaks_pressed() > breaks_before || break_left_over_,
                "the program ends only after the break key");
        require(!keyboard_.break_requested() && !keyboard_.keys_waiting(),
                "ending clears the stop request and drops the waiting keys");
      }
      break_left_over_ = keyboard_.break_requested();
      keyboard_.take_log();
      keyboard_.expect_cursor_visible(false);
      screen_.set_cursor_visible(false);
      require_cursor_inside(screen_);
    }
  }

 private:
  void run_operation(std::uint8_t op) {
    switch (op % 5) {
      case 0:
        check_input_line(prompt_forms[input_.next() % prompt_form_count]);
        break;
      case 1:
        check_poll_key();
        break;
      case 2:
        check_wait_for_fresh_key();
        break;
      case 3: {
        const int row = 1 + input_.next() % screen_rows;
        const int column = 1 + input_.next() % screen_columns;
        console_.locate(row, column);
        break;
      }
      default:
        keyboard_.arrive_batch();
        break;
    }
  }

  void check_input_line(const PromptForm& form) {
    keyboard_.expect_cursor_visible(true);
    const std::string line = console_.input_line(form.prompt, form.question_mark);
    const std::vector<Event> taken = keyboard_.take_log();
    require(line.size() <= max_line_length, "a line holds at most 255 characters");
    require(!taken.empty() && !taken.back().key.extended && taken.back().key.code == enter_code,
            "a line ends with ENTER, the last key taken");
    require(line == typed_line(taken), "the line holds what its keys typed");
    require(screen_.cursor().column == 1, "after a line the cursor stands at column 1");
    require(!screen_.cursor_visible(), "the cursor mark is hidden again after a line");
    hmerologio::console::numeric_item(line);
    hmerologio::console::text_item(line);
  }

  void check_poll_key() {
    const bool key_was_waiting = keyboard_.keys_waiting();
    const KeyText key = console_.poll_key();
    const std::vector<Event> taken = keyboard_.take_log();
    if (!key_was_waiting) {
      require(key.empty() && taken.empty(), "poll_key with no key waiting gives the empty text");
      return;
    }
    require(taken.size() == 1 && key == text_of(taken.front().key),
            "poll_key gives the waiting key");
  }

  void check_wait_for_fresh_key() {
    const int batches_before = keyboard_.batches();
    const Key key = console_.wait_for_fresh_key();
    const std::vector<Event> taken = keyboard_.take_log();
    require(!taken.empty() && key == taken.back().key, "the key returned is the last one taken");
    require(taken.back().batch > batches_before,
            "a single-key wait counts only a key pressed after it began");
    require(keyboard_.all_waiting_from_last_batch(),
            "the keys waiting before the wait are dropped");
  }

  InputBytes input_;
  Screen screen_;
  SilentTonePlayer tone_player_;
  hmerologio::console::ToneQueue tones_{tone_player_};
  FuzzKeyboard keyboard_{input_, screen_};
  Console console_{screen_, tones_, keyboard_};
  bool break_left_over_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session(data, size);
  try {
    session.run();
  } catch (const InputEnded&) {
    // the keys ran out: the end of this run
  }
  return 0;
}
