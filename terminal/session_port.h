// The console's port on the terminal: it waits for keys and for signals, and
// acts on the signals through the session that holds the terminal.
#pragma once

#include <chrono>
#include <optional>

#include "console/terminal_port.h"
#include "terminal/signals.h"
#include "terminal/terminal_session.h"

namespace hmerologio::terminal {

class SessionPort final : public console::TerminalPort {
 public:
  // The session must outlive the port.
  explicit SessionPort(TerminalSession& session) : session_(session) {}

  // A terminal shows the cells alone.
  void present(const console::Screen& screen, const console::ScreenRegions&) override {
    session_.paint(screen);
  }
  // Throws EndRequest once a signal has told the program to end.
  std::optional<console::Key> take_key() override;
  // Throws EndRequest when the terminal goes away or a signal tells the
  // program to end.
  void wait_for_key(console::BreakWakes wakes) override;
  // Waits at most this long, and acts on the signals that came meanwhile.
  // Throws EndRequest when a signal tells the program to end.
  void wait_for_signals(std::chrono::nanoseconds longest);
  bool break_requested() const override { return break_signalled(); }
  void clear_break_and_drop_keys() override;

 private:
  void act_on_signals();

  TerminalSession& session_;
};

}  // namespace hmerologio::terminal
