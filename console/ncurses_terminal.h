// The console on the terminal the program was started from, through ncursesw.
// This header stays free of the terminal library; only its .cpp includes it.
//
// NcursesTerminal owns the terminal for the whole run: it takes it over when
// constructed and gives it back, exactly as it found it, when destroyed, on
// every way out. TerminalBell sounds the tones as terminal bells.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/screen.h"
#include "console/terminal_port.h"
#include "console/tone_queue.h"

namespace hmerologio::console {

// A character typed on the terminal (Unicode, decoded from its UTF-8): ASCII as
// itself, except DEL, which is what the Backspace key of most terminals sends
// and so counts as Backspace (8); other characters as their code page 437
// code, or nothing when that code page lacks them.
std::optional<Key> key_of_typed_character(char32_t character);

class NcursesTerminal final : public TerminalPort {
 public:
  // Takes over the terminal on standard input and output: the break key and the
  // terminal's signals are watched from here on. Throws std::runtime_error when
  // the terminal cannot be used.
  NcursesTerminal();
  // Gives the terminal back as it was found, with the cursor mark shown and the
  // last screen readable above the shell's next prompt.
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Screen& screen) override;
  std::optional<Key> take_key() override;
  // Throws TerminalLost when the terminal goes away or a signal tells the
  // program to end.
  void wait_for_key(BreakWakes wakes) override;
  bool break_requested() const override;
  void clear_break_and_drop_keys() override;

  // Rings the terminal bell once. Safe from any thread: the bell never lands
  // inside what a refresh writes.
  void ring_bell();

 private:
  class Session;
  std::unique_ptr<Session> session_;
};

// Each tone is one terminal bell, followed by the length of the PC's tone, so
// that queued tones sound one after another at the same pace. Falls silent once
// a signal has told the program to end.
class TerminalBell final : public TonePlayer {
 public:
  explicit TerminalBell(NcursesTerminal& terminal) : terminal_(terminal) {}
  bool play_tone() override;

 private:
  NcursesTerminal& terminal_;
};

// The program's life on the terminal: builds the console over this backend,
// runs `body` on it and ends as the console ends. After the break key the
// queued tones play to their end and the status is 0; after a lost terminal
// or an ending signal the waiting tones are dropped and the status is the one
// TerminalLost carries. The terminal is given back on every way out.
int run_on_terminal(const std::function<void(Console&)>& body);

}  // namespace hmerologio::console
