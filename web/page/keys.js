// The user's side of the page: keys, pasted and composed text, the touch keys
// and the Break button, forwarded to the program, and where the focus goes.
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
      keyboard.readOnly = false;  // an input method composes: in a field that takes text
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
  // Text that comes as a whole: a paste, a phone's keyboard, a finished
  // composition. The program keeps 64 KiB of it at most, which this many
  // UTF-16 units always fill: the rest of a longer paste is not copied at all.
  const textUnitsKept = 65536;
  const typeText = (text) => {
    if (!terminal || !text) {
      return;
    }
    let kept = text.slice(0, textUnitsKept);
    if (/[\ud800-\udbff]$/.test(kept)) {
      kept = kept.slice(0, -1);  // not half a character
    }
    const size = lengthBytesUTF8(kept);
    stringToUTF8(kept, _hmerologio_room_for_text(terminal, size), size + 1);
    _hmerologio_text_arrived(terminal);
  };
  const onPaste = (event) => {
    event.preventDefault();
    typeText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  };
  const onBeforeInput = (event) => {
    event.preventDefault();
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      typeText('\r');
    } else if (event.inputType === 'deleteContentBackward') {
      typeText('\b');
    } else if (!event.isComposing) {
      typeText(event.data);
    }
  };
  // A phone's keyboard reports Backspace only where there is something to
  // delete: the hidden field always holds one blank before its caret.
  const keepOneBlank = () => {
    keyboard.value = ' ';
    keyboard.setSelectionRange(1, 1);
  };
  const onCompositionEnd = (event) => {
    typeText(event.data);
    keepOneBlank();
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
  // Where the pointer is no finger, a keyboard sends keys and the hidden field is
  // read-only, so that no caret of its own blinks while the program waits;
  // a finger's keyboard and an input method need it editable.
  const fingers = matchMedia('(pointer: coarse)');
  const focusKeyboard = () => {
    keyboard.focus({preventScroll: true});
    keepOneBlank();
  };
  keyboard.readOnly = !fingers.matches;
  fingers.addEventListener('change', () => {
    keyboard.readOnly = !fingers.matches;
  });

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
  // Listened for on the document, and taken only where the screen has the
  // focus, so that no field of the page refuses a paste of its own.
  document.addEventListener('paste', (event) => {
    if (document.activeElement === keyboard || document.activeElement === screen) {
      onPaste(event);
    }
  });
  keyboard.addEventListener('beforeinput', onBeforeInput);
  keyboard.addEventListener('compositionend', onCompositionEnd);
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
      enableKeys(true);
      focusKeyboard();
    },
    detach: () => {
      terminal = 0;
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
