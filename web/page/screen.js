// The page's scripts run in the program's module, before the program, and
// share the one name `page`: each part keeps its job under a name of its own
// (screen, reader, tones, text, keys, layout). What a key means, what the screen
// shows and when a tone sounds are the program's to decide. (Written for the
// old JavaScript optimiser of emscripten 3.1.6, which drops destructuring:
// none is used here.)
var page = {};

// The screen as the program hands it over: its rows and the cursor mark.
page.screen = (() => {
  'use strict';
  const rowCount = 25;
  const blinkHalfPeriod_ms = 500;

  const element = document.getElementById('screen');
  const loading = document.getElementById('loading');

  // Each row a block of its own (hmerologio.css), so no line break between them.
  const rows = [];
  for (let row = 0; row < rowCount; ++row) {
    const rowElement = document.createElement('span');
    rows.push(rowElement);
    element.append(rowElement);
  }
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.hidden = true;
  element.append(cursor);

  // The cursor mark blinks by a class that a timer toggles twice a second,
  // only while the mark is shown and the screen has the focus, and starts
  // each move lit: a CSS animation would have the browser make a frame at
  // every refresh while the program waits, three times the cost here. A
  // toggle restyles the mark alone and repaints nothing, so it costs what the
  // same blink costs on a blank page (tests/web/blink_cost.cjs).
  const mark = {shown: false, focused: false};
  let blinking = 0;
  const blink = () => {
    clearInterval(blinking);
    blinking = 0;
    cursor.classList.remove('dark');
    if (mark.shown && mark.focused && !matchMedia('(prefers-reduced-motion: reduce)').matches) {
      blinking = setInterval(() => cursor.classList.toggle('dark'), blinkHalfPeriod_ms);
    }
  };

  return {
    element,
    rows,

    // Which lettering the program shows its own texts in.
    greekLettering: () => document.documentElement.dataset.lettering === 'greek',

    drawRow: (row, text) => {
      loading.hidden = true;
      rows[row - 1].textContent = text;
      page.reader.rowDrawn();
    },
    showCursor: (row, column, visible) => {
      cursor.style.setProperty('--row', row - 1);
      cursor.style.setProperty('--column', column - 1);
      cursor.hidden = !visible;
      mark.shown = visible;
      blink();
    },
    // Whether the keys go to the program: the mark blinks only then.
    focused: (focused) => {
      if (focused !== mark.focused) {
        mark.focused = focused;
        blink();
      }
    },
  };
})();
