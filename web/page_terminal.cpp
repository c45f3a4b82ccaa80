/*
 * Connects the program's screen and key calls to the page's JavaScript objects. Output goes
 * through present, which sends changed rows, the cursor and the regions across. Input comes back
 * through the extern "C" functions, which pass it to the terminal attached in the constructor;
 * keys and text join one queue, while a break only sets a flag. The program empties the queue with
 * take_key and suspends in wait_for_key when it has nothing to take.
 */
#include "web/page_terminal.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

#include "console/glyphs.h"
#include "web/page_keys.h"

// The page's side of the backend, in web/page/: its screen, its reader and its keys.
EM_JS(void, page_attach, (void* terminal), { page.keys.attach(terminal); });
EM_JS(void, page_detach, (), { page.keys.detach(); });
EM_JS(void, page_draw_row, (int row, const char* text, int length),
      { page.screen.drawRow(row, UTF8ToString(text, length)); });
EM_JS(void, page_show_cursor, (int row, int column, bool visible),
      { page.screen.showCursor(row, column, visible); });
EM_JS(void, page_wake, (bool by_break), { page.keys.wake(by_break); });
// HEAP32 is indexed in 32-bit elements, so the byte address is shifted right by two: address 4096
// is element 1024. The slice is a copy, which stays valid after the caller's vector is gone.
EM_JS(void, page_read_regions, (const int* numbers, int count, unsigned drawing),
      { page.reader.readRegions(HEAP32.slice(numbers >> 2, (numbers >> 2) + count), drawing); });
EM_ASYNC_JS(void, page_wait, (bool break_wakes), { await page.keys.keyOrBreak(break_wakes); });

namespace hmerologio::web {
namespace {

constexpr bool utf8_page = true;  // the page shows every glyph and Greek letter

void add_area(std::vector<int>& numbers, const console::CellArea& area) {
  numbers.insert(numbers.end(),
                 {area.first_row, area.last_row, area.first_column, area.last_column});
}

// Each region as eleven numbers: its kind, its area, a grid's caption area,
// the grid's column count and pitch (web/page/reader.js takes them in this order).
std::vector<int> region_numbers(const console::ScreenRegions& regions) {
  std::vector<int> numbers;
  for (const console::Region& region : regions.regions()) {
    numbers.push_back(static_cast<int>(region.kind));
    add_area(numbers, region.area);
    add_area(numbers, region.caption);
    numbers.insert(numbers.end(), {region.columns.count, region.columns.pitch});
  }
  return numbers;
}

}  // namespace

// The page keeps this raw address and hands it back with each event, so the object must stay where
// it is until page_detach.
PageTerminal::PageTerminal() { page_attach(this); }

PageTerminal::~PageTerminal() {
  const console::Position cursor = shown_.screen().cursor();
  page_show_cursor(cursor.row, cursor.column, true);
  page_detach();
}

// The page redraws a changed row whole, and reads the screen again by its
// regions once rows or regions changed.
void PageTerminal::present(const console::Screen& screen, const console::ScreenRegions& regions) {
  const console::ScreenChanges changes = shown_.show(screen);
  for (const console::ChangedSpan& span : changes.spans) {
    const std::string text = console::shown_row_text(screen, span.row, utf8_page);
    page_draw_row(span.row, text.data(), static_cast<int>(text.size()));
  }
  if (changes.cursor_mark) {
    page_show_cursor(screen.cursor().row, screen.cursor().column, screen.cursor_visible());
  }
  // Changed rows call for a new reading even when the regions are equal, since the text inside
  // them may differ. A cursor move alone does not.
  if (!changes.spans.empty() || regions != handed_) {
    hand_over_regions(regions);
  }
}

void PageTerminal::hand_over_regions(const console::ScreenRegions& regions) {
  handed_ = regions;
  const std::vector<int> numbers = region_numbers(regions);
  // The count is of integers, not regions: two regions give 22.
  page_read_regions(numbers.data(), static_cast<int>(numbers.size()), regions.drawing());
}

// A text entry stays at the front until next() finds nothing more in it, so "ab" followed by Enter
// gives a, b, and only then is the text removed and Enter taken. Text that types no key at all is
// skipped in the same call.
std::optional<console::Key> PageTerminal::take_key() {
  while (!typed_.empty()) {
    if (const console::Key* key = std::get_if<console::Key>(&typed_.front())) {
      // Copied first, because pop_front destroys the entry that the pointer refers to.
      const console::Key taken = *key;
      typed_.pop_front();
      return taken;
    }
    if (const std::optional<console::Key> key = std::get<TextKeys>(typed_.front()).next()) {
      return key;
    }
    typed_.pop_front();
  }
  return std::nullopt;
}

// Returning does not promise a key: the queue may hold only text that types none, so take_key can
// still come back empty. A pending break prevents the wait only if the caller lets breaks wake it.
void PageTerminal::wait_for_key(console::BreakWakes wakes) {
  const bool break_wakes = wakes == console::BreakWakes::yes;
  if (typed_.empty() && !(break_wakes && break_requested_)) {
    page_wait(break_wakes);
  }
}

void PageTerminal::clear_break_and_drop_keys() {
  break_requested_ = false;
  typed_.clear();
}

bool PageTerminal::key_pressed(std::string_view key, std::string_view code, int modifiers) {
  const PageKey pressed = page_key(key, code, modifiers);
  switch (pressed.kind) {
    case PageKey::Kind::key:
      add(pressed.key);
      return true;
    case PageKey::Kind::break_key:
      break_pressed();
      return true;
    case PageKey::Kind::dropped:
      return true;
    case PageKey::Kind::not_ours:
      break;
  }
  return false;
}

// The terminating zero lands on the string's own terminator, just past size. The pointer holds
// only until text_arrived or the next request for room.
char* PageTerminal::room_for_text(std::size_t size) {
  arriving_.assign(size, '\0');
  return arriving_.data();
}

void PageTerminal::text_arrived() {
  // The min keeps the unsigned subtraction from wrapping below zero.
  const std::size_t room = max_waiting_text - std::min(waiting_text(), max_waiting_text);
  std::string text = std::move(arriving_);
  arriving_ = {};
  // The cut falls between characters: with two bytes of room, "aé" (three bytes) shrinks to "a".
  text.resize(text_within(text, room).size());
  if (!text.empty()) {
    add(TextKeys{std::move(text)});
  }
}

// Counts only bytes not yet taken, so room returns as the program reads; single keys do not count.
std::size_t PageTerminal::waiting_text() const {
  std::size_t bytes = 0;
  for (const std::variant<console::Key, TextKeys>& typed : typed_) {
    if (const TextKeys* text = std::get_if<TextKeys>(&typed)) {
      bytes += text->left();
    }
  }
  return bytes;
}

void PageTerminal::break_pressed() {
  // Set before the wake, so that the resumed program finds it; it stays set until
  // clear_break_and_drop_keys.
  break_requested_ = true;
  page_wake(true);
}

void PageTerminal::add(std::variant<console::Key, TextKeys> typed) {
  typed_.push_back(std::move(typed));
  page_wake(false);
}

}  // namespace hmerologio::web

// What the page's event handlers call, with the terminal they were attached for.
extern "C" {

EMSCRIPTEN_KEEPALIVE int hmerologio_key_pressed(hmerologio::web::PageTerminal* terminal,
                                                const char* key, const char* code, int modifiers) {
  return terminal->key_pressed(key, code, modifiers) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE char* hmerologio_room_for_text(hmerologio::web::PageTerminal* terminal,
                                                    int size) {
  return terminal->room_for_text(static_cast<std::size_t>(size));
}

EMSCRIPTEN_KEEPALIVE void hmerologio_text_arrived(hmerologio::web::PageTerminal* terminal) {
  terminal->text_arrived();
}

EMSCRIPTEN_KEEPALIVE void hmerologio_break_pressed(hmerologio::web::PageTerminal* terminal) {
  terminal->break_pressed();
}

}  // extern "C"
