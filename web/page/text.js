// Text that comes as a whole, typed into the program: a paste, a phone's
// keyboard, a finished composition; and the hidden field that takes it.
page.text = (() => {
  'use strict';
  // The program keeps 64 KiB of text at most, which this many UTF-16 units
  // always fill: the rest of a longer paste is not copied at all.
  const textUnitsKept = 65536;

  const screen = page.screen.element;
  const keyboard = document.getElementById('keyboard');
  let terminal = 0;  // the program's terminal while it runs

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

  // Listened for on the document, and taken only where the screen has the
  // focus, so that no field of the page refuses a paste of its own.
  document.addEventListener('paste', (event) => {
    if (document.activeElement === keyboard || document.activeElement === screen) {
      event.preventDefault();
      typeText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    }
  });
  keyboard.addEventListener('beforeinput', onBeforeInput);
  keyboard.addEventListener('compositionend', (event) => {
    typeText(event.data);
    keepOneBlank();
  });
  // Where the pointer is no finger, a keyboard sends keys and the hidden field is
  // read-only, so that no caret of its own blinks while the program waits;
  // a finger's keyboard and an input method need it editable.
  const fingers = matchMedia('(pointer: coarse)');
  keyboard.readOnly = !fingers.matches;
  fingers.addEventListener('change', () => {
    keyboard.readOnly = !fingers.matches;
  });

  return {
    attach: (programTerminal) => {
      terminal = programTerminal;
    },
    keepOneBlank,
    // An input method composes: in a field that takes text.
    composing: () => {
      keyboard.readOnly = false;
    },
  };
})();
