// The page around the program: it draws the rows and the cursor mark that the
// program hands over, forwards keys, pasted text and the Break button to it,
// and sounds the tones it schedules on the Web Audio clock. What a key means,
// what the screen shows and when a tone sounds are the program's to decide.
// (Written for the old JavaScript optimiser of emscripten 3.1.6, which drops
// destructuring: none is used here.)
var page = (() => {
  'use strict';
  const rows = 25;
  const modifierBits = (event) => (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  // Loud enough beside the PC speaker's, soft enough for headphones.
  const toneVolume = 0.1;

  const screen = document.getElementById('screen');
  const keyboard = document.getElementById('keyboard');
  const breakButton = document.getElementById('break');
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');

  const rowElements = [];
  for (let row = 0; row < rows; ++row) {
    const element = document.createElement('span');
    rowElements.push(element);
    screen.append(element, row + 1 < rows ? '\n' : '');
  }
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.hidden = true;
  screen.append(cursor);

  let terminal = 0;    // the program's terminal while it runs, for its calls
  let waiting = null;  // the program's wait for a key: {wake, breakWakes}
  let restart = null;  // the wait for "start again"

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

  // Audio may start only after the user's first key or touch.
  const unlockAudio = () => {
    if (audio || typeof AudioContext === 'undefined') {
      return;
    }
    audio = new AudioContext();
    output = audio.createGain();
    output.gain.value = toneVolume;
    output.connect(audio.destination);
    audio.addEventListener('statechange', () => useAudioClock(audio.state === 'running'));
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

  const onKeyDown = (event) => {
    unlockAudio();
    if (!terminal || event.isComposing) {
      return;
    }
    const taken = withStrings(
        [event.key, event.code],
        (key, code) => _hmerologio_key_pressed(terminal, key, code, modifierBits(event)));
    if (taken) {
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
  const onBreak = () => {
    unlockAudio();
    if (terminal) {
      _hmerologio_break_pressed(terminal);
    }
    focusKeyboard();
  };
  const focusKeyboard = () => {
    keyboard.focus({preventScroll: true});
    keepOneBlank();
  };

  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('paste', onPaste);
  keyboard.addEventListener('beforeinput', onBeforeInput);
  keyboard.addEventListener('compositionend', onCompositionEnd);
  screen.addEventListener('click', () => {
    unlockAudio();
    focusKeyboard();
  });
  breakButton.addEventListener('click', onBreak);
  again.addEventListener('click', () => {
    ended.hidden = true;
    if (restart) {
      restart();
      restart = null;
    }
    focusKeyboard();
  });

  return {
    // Which lettering the program shows its own texts in.
    greekLettering: () => document.documentElement.dataset.lettering === 'greek',

    attach: (programTerminal) => {
      terminal = programTerminal;
      breakButton.disabled = false;
      focusKeyboard();
    },
    detach: () => {
      terminal = 0;
      breakButton.disabled = true;
    },
    drawRow: (row, text) => {
      rowElements[row - 1].textContent = text;
    },
    showCursor: (row, column, visible) => {
      cursor.style.setProperty('--row', row - 1);
      cursor.style.setProperty('--column', column - 1);
      cursor.hidden = !visible;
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
    // The end of a run, and the wait for the user to start the next one.
    ended: () => new Promise((start) => {
      ended.hidden = false;
      restart = start;
    }),

    toneClock,
    sound: (start, end, frequency) => {
      if (!clock.audio) {
        return;  // audio is locked: the tone's time passes in silence
      }
      const oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      oscillator.connect(output);
      const tone = {oscillator, start};
      scheduled.add(tone);
      oscillator.addEventListener('ended', () => scheduled.delete(tone));
      oscillator.start(start - clock.base);
      oscillator.stop(end - clock.base);
    },
    silenceFrom: (from) => {
      for (const tone of scheduled) {
        if (tone.start >= from) {
          tone.oscillator.disconnect();
          scheduled.delete(tone);
        }
      }
    },
    clockReaches: async (time) => {
      for (let left = time - toneClock(); left > 0; left = time - toneClock()) {
        await new Promise((reached) => setTimeout(reached, left * 1000));
      }
    },
  };
})();
