// The session holds the terminal for the run: it takes it over at the start,
// gives it back as it was found at every stop and at the end, and takes it
// again at each continue. The console's port waits for keys and signals on it.
#pragma once

#include <termios.h>

#include <memory>
#include <mutex>
#include <optional>

#include "console/console.h"
#include "terminal/bell_pitch.h"
#include "terminal/bell_player.h"
#include "terminal/input_relay.h"
#include "terminal/keyboard.h"
#include "terminal/screen_painter.h"
#include "terminal/signals.h"
#include "terminal/stuck_output_watch.h"
#include "terminal/terminal_modes.h"

struct screen;  // the terminal library's SCREEN

namespace hmerologio::terminal {

// The locale of the environment, for the glyphs and the messages; whether its
// characters are UTF-8.
bool take_the_locale();

class TerminalSession {
 public:
  // Takes the terminal over. Throws TerminalUnusable when it cannot be used;
  // the lettering is that of the program's own texts.
  explicit TerminalSession(console::Lettering lettering);
  // Gives the terminal back as it was found, with the cursor mark shown and
  // the last screen readable above the shell's next prompt.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void paint(const console::Screen& screen);
  std::optional<console::Key> next_key();
  // At the end: nothing more is read from the terminal, the keys typed before
  // are dropped, and what is typed from here on is typed as for the shell.
  void stop_reading_and_drop_keys();

  // Readable while a key waits; hung up once the terminal has gone away.
  int key_input() const { return input_.readable_end(); }
  // Woken by every signal.
  const WakePipe& signal_wakes() const { return *signal_wakes_; }

  // Gives the terminal back and stops the program until it is continued.
  void stop_as_asked();
  // Takes the terminal over again and draws the whole screen. Throws
  // EndRequest when a signal tells the program to end meanwhile.
  void continue_after_stop();
  // Takes the terminal's new size and draws the whole screen.
  void follow_resize();

  // The tones' bells, paused from every stop to its continue.
  BellPlayer& bells() { return bells_; }

 private:
  void take_the_screen();
  void leave_typing_to_the_shell();
  void ring_bell();
  void wait_for_the_terminal();
  void take_current_size();
  void leave_last_screen_readable();

  struct ScreenDeleter {
    void operator()(::screen* curses) const;
  };

  const FoundModes found_modes_;  // given back however the construction ends
  const std::shared_ptr<const WakePipe> signal_wakes_;
  const std::shared_ptr<const WakePipe> end_requests_;
  const SignalHandlers handlers_{signal_wakes_, end_requests_};
  StuckOutputWatch stuck_output_watch_{found_modes_.modes(), end_requests_};
  const BellPitch bell_pitch_;
  const bool utf8_;  // takes the locale, before the key reader reads its character set
  ScreenPainter painter_;
  bool alternate_screen_ = false;
  bool typing_left_to_the_shell_ = false;
  InputRelay input_{signal_wakes_, end_requests_};
  std::unique_ptr<::screen, ScreenDeleter> curses_;  // reads from the relay
  KeyReader keys_;
  BellPlayer bells_;  // its thread rings through the watch, and never once paused at the end
};

}  // namespace hmerologio::terminal
