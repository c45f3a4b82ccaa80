// The session takes the terminal over at the start and gives it back as it
// was found, at every stop and at the end; it waits for keys and acts on what
// the signals recorded. The painter draws; the session's bell player rings.
#pragma once

#include <termios.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "console/console.h"
#include "console/terminal_port.h"
#include "terminal/bell_pitch.h"
#include "terminal/bell_player.h"
#include "terminal/input_relay.h"
#include "terminal/keyboard.h"
#include "terminal/screen_painter.h"
#include "terminal/signals.h"
#include "terminal/stuck_output_watch.h"

struct screen;  // the terminal library's SCREEN

namespace hmerologio::terminal {

// The locale of the environment, for the glyphs and the messages; whether its
// characters are UTF-8.
bool take_the_locale();

class TerminalSession final : public console::TerminalPort {
 public:
  // Takes the terminal over. Throws TerminalUnusable when it cannot be used;
  // the lettering is that of the program's own texts.
  explicit TerminalSession(console::Lettering lettering);
  // Gives the terminal back as it was found, with the cursor mark shown and
  // the last screen readable above the shell's next prompt.
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void present(const console::Screen& screen) override;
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

  // The tones' bells, paused from every stop to its continue.
  BellPlayer& bells() { return bells_; }

 private:
  static termios modes_found();
  void take_the_screen();
  void ring_bell();
  void wait_for_the_terminal();
  void act_on_signals();
  void stop_as_asked();
  void continue_after_stop();
  void take_current_size();
  void leave_last_screen_readable();

  const termios found_modes_;
  WakePipe wake_pipe_{WakeOn::every_signal};
  SignalHandlers handlers_;
  std::timed_mutex output_mutex_;  // held by every OutputSection
  StuckOutputWatch stuck_output_watch_{found_modes_, output_mutex_};
  const BellPitch bell_pitch_;
  const bool utf8_;
  ScreenPainter painter_;
  bool alternate_screen_ = false;
  ::screen* curses_ = nullptr;
  InputRelay input_;
  KeyReader keys_;
  BellPlayer bells_;  // last: its thread rings through everything above
};

}  // namespace hmerologio::terminal
