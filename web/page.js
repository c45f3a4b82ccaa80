// The page around the program: it draws the rows and the cursor mark that the
// program hands over, forwards keys, pasted text, the touch keys and the
// Break button to it, and sounds the tones it schedules on the Web Audio
// clock. What a key means, what the screen shows and when a tone sounds are
// the program's to decide. Keys reach the program only while its screen has
// the focus; Esc and then Tab (or Shift+Tab) moves the focus on, out of it.
// (Written for the old JavaScript optimiser of emscripten 3.1.6, which drops
// destructuring: none is used here.)
var page = (() => {
  'use strict';
  const rows = 25;
  const modifierBits = (event) => (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  // Loud enough beside the PC speaker's, soft enough for headphones.
  const toneVolume = 0.1;
  const blinkHalfPeriod_ms = 500;
  const dragDistance_px = 3;  // a mouse that moved less while pressed was clicked

  const screen = document.getElementById('screen');
  const keyboard = document.getElementById('keyboard');
  const loading = document.getElementById('loading');
  const breakButton = document.getElementById('break');
  const touchKeys = [...document.querySelectorAll('#touch-keys button')];
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const spoken = document.getElementById('spoken');

  // Each row a block of its own (hmerologio.css), so no line break between them.
  const rowElements = [];
  for (let row = 0; row < rows; ++row) {
    const element = document.createElement('span');
    rowElements.push(element);
    screen.append(element);
  }
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.hidden = true;
  screen.append(cursor);

  let terminal = 0;         // the program's terminal while it runs, for its calls
  let afterEscape = false;  // the last key was Esc: a Tab now leaves the screen
  let waiting = null;       // the program's wait for a key: {wake, breakWakes}
  let restart = null;       // the wait for "start again"

  // The tone clock: the audio clock once audio runs, the wall clock before,
  // joined where the one takes over from the other so that it never goes back.
  let audio = null;
  let output = null;
  const clock = {audio: false, base: 0, last: 0};
  const sourceTime = () => (clock.audio ? audio.currentTime : performance.now() / 1000);
  const toneClock = () => (clock.last = Math.max(clock.last, sourceTime() + clock.base));
  const useAudioClock = (running) => {
    const now = toneClock();
    clock.audio = running;
    clock.base = now - sourceTime();
  };
  const scheduled = new Set();  // tones not yet ended: {oscillator, start}

  // Audio runs only while a tone is due: a running AudioContext renders
  // silence all the time, a few percent of a core while the program waits.
  // Once audio has run, the page suspends it whenever no tone is left
  // ("parked"). The next tone is scheduled on the stopped audio clock and
  // audio resumed; the tone clock then joins the audio clock where that tone
  // expects it (standing still meanwhile), so that it plays whole.
  let parked = false;
  let resumedBase = null;  // the tone clock's base for the audio clock once resumed
  const park = () => {
    if (clock.audio && !parked && scheduled.size === 0) {
      parked = true;
      audio.suspend();
    }
  };
  const onAudioState = () => {
    const running = audio.state === 'running';
    if (running && resumedBase !== null) {
      clock.audio = true;
      clock.base = resumedBase;
      resumedBase = null;
    } else if (running !== clock.audio) {
      useAudioClock(running);
    }
    if (running) {
      park();
    }
  };
  const unpark = () => {
    if (parked) {
      parked = false;
      resumedBase = clock.last - audio.currentTime;  // where the program last read the clock
      audio.resume();
    }
  };

  // Audio may start only after the user's first key or touch.
  const unlockAudio = () => {
    if (audio || typeof AudioContext === 'undefined') {
      return;
    }
    audio = new AudioContext();
    output = audio.createGain();
    output.gain.value = toneVolume;
    output.connect(audio.destination);
    audio.addEventListener('statechange', onAudioState);
    useAudioClock(audio.state === 'running');
  };

  const withStrings = (strings, call) => {
    const stack = stackSave();
    try {
      return call(...strings.map((text) => allocateUTF8OnStack(text)));
    } finally {
      stackRestore(stack);
    }
  };

  // What a screen reader says after a key: the rows that changed since it
  // last spoke, read once the program waits again, so that a key that
  // redraws a row several times is read once.
  const spokenRows = rowElements.map(() => '');
  let willSpeak = false;
  const speakChanges = () => {
    willSpeak = false;
    const changed = [];
    rowElements.forEach((element, index) => {
      const text = element.textContent;
      if (text !== spokenRows[index]) {
        spokenRows[index] = text;
        if (text.trim()) {
          changed.push(text.trim());
        }
      }
    });
    if (changed.length) {
      spoken.textContent = changed.join('\n');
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
    unlockAudio();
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
  // Text that comes as a whole: a paste, a phone's keyboard, a finished composition.
  const typeText = (text) => {
    if (terminal && text) {
      withStrings([text], (utf8) => _hmerologio_text_arrived(terminal, utf8));
    }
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
    unlockAudio();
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
      unlockAudio();
      pressKey(key, '', 0);
    }
  };
  const focusKeyboard = () => {
    keyboard.focus({preventScroll: true});
    keepOneBlank();
  };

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
    unlockAudio();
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

  // Browser zoom changes the CSS pixels per device pixel and keeps the
  // window's width in device pixels; a window moved to a screen of another
  // density keeps its width in CSS pixels instead. The screen's size follows
  // the window (hmerologio.css) times --zoom, the zoom since the page was
  // loaded, so that zoom enlarges it as it enlarges a page of text.
  const zoom = {factor: 1, ratio: devicePixelRatio, deviceWidth: innerWidth * devicePixelRatio};
  addEventListener('resize', () => {
    const ratio = devicePixelRatio;
    const deviceWidth = innerWidth * ratio;
    if (ratio !== zoom.ratio && Math.abs(deviceWidth - zoom.deviceWidth) <= 2 * ratio) {
      zoom.factor *= ratio / zoom.ratio;
      document.documentElement.style.setProperty('--zoom', zoom.factor);
    }
    zoom.ratio = ratio;
    zoom.deviceWidth = deviceWidth;
  });

  // The cursor mark blinks by a class that a timer toggles twice a second,
  // only while the mark is shown, and starts each move lit: a CSS animation
  // would have the browser redraw at every frame while the program waits.
  let blinking = 0;
  const blink = (shown) => {
    clearInterval(blinking);
    blinking = 0;
    cursor.classList.remove('dark');
    if (shown && !matchMedia('(prefers-reduced-motion: reduce)').matches) {
      blinking = setInterval(() => cursor.classList.toggle('dark'), blinkHalfPeriod_ms);
    }
  };

  const enableKeys = (enabled) => {
    for (const button of [breakButton, ...touchKeys]) {
      button.disabled = !enabled;
    }
  };

  return {
    // Which lettering the program shows its own texts in.
    greekLettering: () => document.documentElement.dataset.lettering === 'greek',

    attach: (programTerminal) => {
      terminal = programTerminal;
      enableKeys(true);
      focusKeyboard();
    },
    detach: () => {
      terminal = 0;
      enableKeys(false);
    },
    drawRow: (row, text) => {
      loading.hidden = true;
      rowElements[row - 1].textContent = text;
      if (!willSpeak) {
        willSpeak = true;
        queueMicrotask(speakChanges);
      }
    },
    showCursor: (row, column, visible) => {
      cursor.style.setProperty('--row', row - 1);
      cursor.style.setProperty('--column', column - 1);
      cursor.hidden = !visible;
      blink(visible);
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
      speakChanges();
      ended.hidden = false;
      spoken.textContent = ended.firstChild.textContent.trim();
      again.focus();
      restart = start;
    }),

    toneClock,
    sound: (start, end, frequency) => {
      if (!clock.audio && !parked) {
        return;  // audio is locked: the tone's time passes in silence
      }
      unpark();
      const base = resumedBase !== null ? resumedBase : clock.base;
      const oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      oscillator.connect(output);
      const tone = {oscillator, start};
      scheduled.add(tone);
      oscillator.addEventListener('ended', () => {
        scheduled.delete(tone);
        park();
      });
      oscillator.start(start - base);
      oscillator.stop(end - base);
    },
    silenceFrom: (from) => {
      for (const tone of scheduled) {
        if (tone.start >= from) {
          tone.oscillator.disconnect();
          scheduled.delete(tone);
        }
      }
      park();
    },
    clockReaches: async (time) => {
      for (let left = time - toneClock(); left > 0; left = time - toneClock()) {
        await new Promise((reached) => setTimeout(reached, left * 1000));
      }
    },
  };
})();
