// The user's side of the page: keys, the touch keys and the Break button,
// forwarded to the program, and where the focus goes (text that comes as a
// whole is text.js's).
// Keys reach the program only while its screen has the focus; Esc and then
// Tab (or Shift+Tab) moves the focus on, out of it.
page.keys = (() => {
  'use strict';
  const modifierBits = (event) => (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  const dragDistance_px = 3;  // a mouse that moved less while pressed was clicked

  const screen = page.screen.element;
  const keyboard = document.getElementById('keyboard');
  const breakButton = document.getElementById('break');
  const touchKeys = [...document.querySelectorAll('#touch-keys button')];
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');

  let terminal = 0;         // the program's terminal while it runs, for its calls
  let afterEscape = false;  // the last key was Esc: a Tab now leaves the screen
  let waiting = null;       // the program's wait for a key: {wake, breakWakes}
  let restart = null;       // the wait for "start again"

  const withStrings = (strings, call) => {
    const stack = stackSave();
    try {
      return call(...strings.map((text) => allocateUTF8OnStack(text)));
    } finally {
      stackRestore(stack);
    }
  };

  // Text selected on the screen, which Ctrl+C (or Ctrl+Shift+C) copies.
  const screenSelection = () => {
    const selection = getSelection();
    return !selection.isCollapsed && screen.contains(selection.anchorNode) &&
        screen.contains(selection.focusNode);
  };
  const isCopyKey = (event) => event.ctrlKey && !event.altKey && !event.metaKey &&
      (event.code === 'KeyC' || event.key === 'c' || event.key === 'C');
  const modifierNames = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'];
  const leavesScreen = (event) => {
    const leaving =
        afterEscape && event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (!modifierNames.includes(event.key)) {
      afterEscape = event.key === 'Escape' && !leaving;
    }
    return leaving;
  };

  const pressKey = (key, code, modifiers) => withStrings(
      [key, code],
      (keyText, codeText) => _hmerologio_key_pressed(terminal, keyText, codeText, modifiers));
  const onKeyDown = (event) => {
    page.tones.unlock();
    if (event.key === 'Process') {
      page.text.composing();
    }
    if (leavesScreen(event) || !terminal || event.isComposing) {
      return;  // a Tab after Esc moves the focus as the browser moves it
    }
    if (isCopyKey(event) && screenSelection()) {
      event.preventDefault();  // and copied here, as the browser's Ctrl+Shift+C would not
      document.execCommand('copy');
      return;
    }
    if (pressKey(event.key, event.code, modifierBits(event))) {
      event.preventDefault();
    }
  };
  const pressBreak = () => {
    page.tones.unlock();
    if (terminal) {
      _hmerologio_break_pressed(terminal);
    }
  };
  // A touch key acts as the key it names and leaves the focus where it is,
  // so that a phone's keyboard neither comes up nor goes away.
  const onTouchKey = (event) => {
    const key = event.currentTarget.dataset.key;
    if (key === 'Break') {
      pressBreak();
    } else if (terminal) {
      page.tones.unlock();
      pressKey(key, '', 0);
    }
  };
  const focusKeyboard = () => {
    keyboard.focus({preventScroll: true});
    page.text.keepOneBlank();
  };

  // The keys go to the program while the field or the screen has the focus,
  // and the cursor mark blinks only then.
  const keysArea = document.getElementById('console');
  keysArea.addEventListener('focusin', () => page.screen.focused(true));
  keysArea.addEventListener(
      'focusout', (event) => page.screen.focused(keysArea.contains(event.relatedTarget)));
  // The screen's own focus (after a drag that selected text) takes keys as
  // the keyboard does.
  for (const target of [keyboard, screen]) {
    target.addEventListener('keydown', onKeyDown);
  }
  // A click gives the program the focus; a drag or a double click that
  // selected text keeps its selection, for Ctrl+C. (A click on a selection
  // clears it only after the click event, so the selection alone cannot tell.)
  const press = {x: 0, y: 0};
  screen.addEventListener('mousedown', (event) => {
    press.x = event.clientX;
    press.y = event.clientY;
  });
  screen.addEventListener('click', (event) => {
    page.tones.unlock();
    const dragged =
        Math.abs(event.clientX - press.x) + Math.abs(event.clientY - press.y) > dragDistance_px;
    if (!((dragged || event.detail > 1) && screenSelection())) {
      focusKeyboard();
    }
  });
  breakButton.addEventListener('click', () => {
    pressBreak();
    focusKeyboard();
  });
  for (const button of touchKeys) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', onTouchKey);
  }
  again.addEventListener('click', () => {
    ended.hidden = true;
    if (restart) {
      restart();
      restart = null;
    }
    focusKeyboard();
  });

  const enableKeys = (enabled) => {
    for (const button of [breakButton, ...touchKeys]) {
      button.disabled = !enabled;
    }
  };

  return {
    attach: (programTerminal) => {
      terminal = programTerminal;
      page.text.attach(programTerminal);
      enableKeys(true);
      // Once the program waits, its first screen drawn: a focus makes the
      // browser lay the page out, and here that would be a layout of the page
      // before the screen, done again for the screen. No key comes between.
      queueMicrotask(() => {
        if (terminal) {
          focusKeyboard();
        }
      });
    },
    detach: () => {
      terminal = 0;
      page.text.attach(0);
      enableKeys(false);
    },
    keyOrBreak: (breakWakes) => new Promise((wake) => {
      waiting = {wake, breakWakes};
    }),
    wake: (byBreak) => {
      if (waiting && (!byBreak || waiting.breakWakes)) {
        const wakeProgram = waiting.wake;
        waiting = null;
        wakeProgram();
      }
    },
    // The end of a run, and the wait for the user to start the next one,
    // with the focus on "start again" so that Enter does it.
    ended: () => new Promise((start) => {
      ended.hidden = false;
      page.reader.sayLast(ended.firstChild.textContent.trim());
      again.focus();
      restart = start;
    }),
  };
})();
