// What a screen reader reads. The visible rows are left out of the
// accessibility tree; in their place the screen holds a view built from the
// regions the program named and the cells it drew: each month grid a table
// (its caption, the weekday heading as column headers, each day in its
// weekday's column), each column of prose one paragraph, separators left out.
// After a key, once the program waits again, the live region says one short
// sentence of what changed: the headings and messages of a screen drawn anew
// (or those new on it), and a prompt whose text changed; never a grid's numbers.
page.reader = (() => {
  'use strict';
  const spoken = document.getElementById('spoken');
  const rows = page.screen.rows;

  // The kinds of region as the program numbers them, and how many numbers it
  // hands over for each region: the kind, the area and a grid's caption area
  // (first and last row, first and last column), a grid's column count and pitch.
  const kinds = ['heading', 'grid', 'separator', 'prose', 'message', 'prompt'];
  const numbersPerRegion = 11;

  // The view lives beside the screen, so that selecting the screen's text
  // never takes it in, and is read as the screen's content (aria-owns).
  const view = document.createElement('div');
  view.id = 'reader';
  view.className = 'unseen';
  page.screen.element.after(view);
  page.screen.element.setAttribute('aria-owns', view.id);
  for (const row of rows) {
    row.setAttribute('aria-hidden', 'true');
  }

  const areaOf = (numbers, at) => ({
    firstRow: numbers[at],
    lastRow: numbers[at + 1],
    first: numbers[at + 2],
    last: numbers[at + 3]
  });
  const regionsOf = (numbers) => {
    const regions = [];
    for (let at = 0; at + numbersPerRegion <= numbers.length; at += numbersPerRegion) {
      regions.push({
        kind: kinds[numbers[at]],
        area: areaOf(numbers, at + 1),
        caption: areaOf(numbers, at + 5),
        columns: numbers[at + 9],
        pitch: numbers[at + 10],
      });
    }
    return regions;
  };

  // Cells as a reader hears them: blanks as one, none at the ends, and a run
  // of hyphens (a line drawn between blocks, a day that never was) as nothing.
  const heard = (text) => {
    const words = text.replace(/\s+/g, ' ').trim();
    return /^[-\s]*$/.test(words) ? '' : words;
  };
  const cells = (row, first, last) => heard(rows[row - 1].textContent.slice(first - 1, last));
  const lines = (area) => {
    const read = [];
    for (let row = area.firstRow; row <= area.lastRow; ++row) {
      const line = cells(row, area.first, area.last);
      if (line) {
        read.push(line);
      }
    }
    return read;
  };
  const gridRow = (region, row) => {
    const read = [];
    for (let column = 0; column < region.columns; ++column) {
      const first = region.area.first + column * region.pitch;
      read.push(cells(row, first, Math.min(first + region.pitch - 1, region.area.last)));
    }
    return read;
  };

  // What a region says, as text: a grid's caption, the lines of the rest.
  // Prose runs on from row to row; a message or a prompt keeps its lines.
  const textOf = (region) => {
    if (region.kind === 'grid') {
      return lines(region.caption).join(' ');
    }
    return lines(region.area).join(region.kind === 'prose' ? ' ' : '\n');
  };

  const textElement = (tag, text) => {
    const element = document.createElement(tag);
    element.textContent = text;
    return element;
  };
  const tableRow = (texts, tag) => {
    const row = document.createElement('tr');
    for (const text of texts) {
      const cell = textElement(tag, text);
      if (tag === 'th') {
        cell.scope = 'col';
      }
      row.append(cell);
    }
    return row;
  };
  const table = (region, caption) => {
    const element = document.createElement('table');
    element.append(textElement('caption', caption));
    const head = document.createElement('thead');
    head.append(tableRow(gridRow(region, region.area.firstRow), 'th'));
    const body = document.createElement('tbody');
    for (let row = region.area.firstRow + 1; row <= region.area.lastRow; ++row) {
      body.append(tableRow(gridRow(region, row), 'td'));
    }
    element.append(head, body);
    return element;
  };
  const elementOf = (region, text) => {
    if (region.kind === 'grid') {
      return table(region, text);
    }
    return text ? textElement(region.kind === 'heading' ? 'h2' : 'p', text) : null;
  };

  // What the view shows, region by region: a region is built again only
  // when what it reads changed, and only its element is put in the view in
  // place of the old one, so that a reader's place in the rest stays.
  let shown = [];  // per region: what it reads, and the element that reads it out
  const keyOf = (region) => JSON.stringify(region);
  const show = (regions) => {
    const next = regions.map((region) => {
      const text = textOf(region);
      const grid = region.kind === 'grid' ? JSON.stringify(lines(region.area)) : '';
      return {region, text, key: keyOf(region) + text + grid};
    });
    next.forEach((item, index) => {
      const old = shown[index];
      if (old && old.key === item.key) {
        item.element = old.element;
      } else if (item.region.kind !== 'separator') {
        item.element = elementOf(item.region, item.text);
      }
    });
    const elements = next.map((item) => item.element).filter((element) => element);
    const kept = new Set(elements);
    for (const child of [...view.children]) {
      if (!kept.has(child)) {
        child.remove();
      }
    }
    elements.forEach((element, index) => {
      if (view.children[index] !== element) {
        view.insertBefore(element, view.children[index] || null);
      }
    });
    shown = next;
    return next;
  };

  // The sentence: what the screen is about (its headings, its grids'
  // captions, its messages), all of it when the screen was drawn anew, or else
  // what is new of it; and the prompts that read otherwise than when they
  // were last said.
  const aboutTheScreen = ['heading', 'grid', 'message'];
  let regions = [];
  let drawing = -1;
  let spokenDrawing = -1;
  let lastRead = new Map();       // each region's place, and what it read
  const saidPrompts = new Map();  // a prompt's place, and what it said
  const sentence = (read) => {
    const drawnAnew = drawing !== spokenDrawing;
    spokenDrawing = drawing;
    const parts = [];
    const nowRead = new Map();
    for (const item of read) {
      const place = item.region.kind + JSON.stringify(item.region.area);
      nowRead.set(place, item.text);
      if (!item.text) {
        continue;
      }
      if (item.region.kind === 'prompt') {
        if (saidPrompts.get(place) !== item.text) {
          saidPrompts.set(place, item.text);
          parts.push(item.text);
        }
      } else if (
          aboutTheScreen.includes(item.region.kind) &&
          (drawnAnew || lastRead.get(place) !== item.text)) {
        parts.push(item.text);
      }
    }
    lastRead = nowRead;
    return parts.join('\n');
  };

  let willRead = false;
  const readScreen = () => {
    willRead = false;
    const said = sentence(show(regions));
    if (said) {
      spoken.textContent = said;
    }
  };
  const readLater = () => {
    if (!willRead) {
      willRead = true;
      queueMicrotask(readScreen);
    }
  };

  return {
    rowDrawn: readLater,
    // The program's regions with the screen it presents (numbers as above),
    // and the number of its drawing: a new one is a screen drawn anew.
    readRegions: (numbers, drawingNumber) => {
      regions = regionsOf(numbers);
      drawing = drawingNumber;
      readLater();
    },
    // What is left to say of the screen, and then this line. The next run
    // counts its drawings afresh, so what it shows is all new.
    sayLast: (text) => {
      readScreen();
      spoken.textContent = text;
      spokenDrawing = -1;
      saidPrompts.clear();
    },
  };
})();
