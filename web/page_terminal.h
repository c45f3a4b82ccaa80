// The console on a web page: the screen model drawn as 25 rows of 80 cells in
// the page, and the page's keyboard, pasted text and Break button as the
// keyboard. The page itself (web/page/) only draws what it is handed and
// forwards what the user does; what a key means is decided here. With the
// cells it hands over the regions the screens named, from which the page
// builds what a screen reader reads.
//
// The program has no thread of its own on the page: every wait for a key is
// an awaited promise (the program runs under Asyncify), so while it waits the
// page runs nothing at all.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/line_items.h"
#include "console/screen.h"
#include "console/shown_screen.h"
#include "console/terminal_port.h"
#include "web/page_keys.h"

namespace hmerologio::web {

class PageTerminal final : public console::TerminalPort {
 public:
  // Takes over the page's screen and keyboard, until destroyed.
  PageTerminal();
  // Gives the page back: the last screen stays, with the cursor mark shown
  // at the cursor's cell.
  ~PageTerminal() override;
  PageTerminal(const PageTerminal&) = delete;
  PageTerminal& operator=(const PageTerminal&) = delete;

  void present(const console::Screen& screen, const console::ScreenRegions& regions) override;
  std::optional<console::Key> take_key() override;
  void wait_for_key(console::BreakWakes wakes) override;
  bool break_requested() const override { return break_requested_; }
  void clear_break_and_drop_keys() override;

  // What the user does on the page, handed over by its event handlers.
  // Whether the page takes the key, which then does nothing else in the browser.
  bool key_pressed(std::string_view key, std::string_view code, int modifiers);
  // Text comes in two steps: the page writes its UTF-8 into room made for
  // it (with a terminating zero after `size` bytes), then says it is there.
  char* room_for_text(std::size_t size);
  void text_arrived();
  void break_pressed();

  // Text waiting to be typed is kept up to this many bytes, what 256 full
  // lines hold with their line breaks; the rest of a longer paste is dropped.
  static constexpr std::size_t max_waiting_text = 256 * (console::max_line_length + 1);

 private:
  void add(std::variant<console::Key, TextKeys> typed);
  void hand_over_regions(const console::ScreenRegions& regions);
  std::size_t waiting_text() const;

  // Typed ahead, in order: keys, and text held as text until its keys are taken.
  std::deque<std::variant<console::Key, TextKeys>> typed_;
  std::string arriving_;  // the room for text on its way in
  bool break_requested_ = false;
  console::ShownScreen shown_;     // what the page shows, the cursor mark included
  console::ScreenRegions handed_;  // the regions the page reads the screen by
};

}  // namespace hmerologio::web
