// What a screen reader says after a key: the rows that changed since it last
// spoke, read once the program waits again, so that a key that redraws a row
// several times is read once.
page.reader = (() => {
  'use strict';
  const spoken = document.getElementById('spoken');
  const rows = page.screen.rows;
  const spokenRows = rows.map(() => '');

  let willSpeak = false;
  const speakChanges = () => {
    willSpeak = false;
    const changed = [];
    rows.forEach((element, index) => {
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

  return {
    rowDrawn: () => {
      if (!willSpeak) {
        willSpeak = true;
        queueMicrotask(speakChanges);
      }
    },
    // What is left to say of the screen, and then this line.
    sayLast: (text) => {
      speakChanges();
      spoken.textContent = text;
    },
  };
})();
