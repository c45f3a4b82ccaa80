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

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/shown_screen.h"
#include "console/terminal_port.h"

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
  void text_arrived(std::string_view utf8);
  void break_pressed();

 private:
  void add_key(const console::Key& key);
  void hand_over_regions(const console::ScreenRegions& regions);

  std::deque<console::Key> keys_;  // typed ahead, in order
  bool break_requested_ = false;
  console::ShownScreen shown_;     // what the page shows, the cursor mark included
  console::ScreenRegions handed_;  // the regions the page reads the screen by
};

}  // namespace hmerologio::web
