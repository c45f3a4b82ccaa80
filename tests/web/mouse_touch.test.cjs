// The page with a mouse, a finger and browser zoom: screen text selected
// stays selected and Ctrl+C copies it; a phone held sideways has touch keys
// and readable text; zoom enlarges the screen and the page then scrolls.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, phoneSideways, phoneUpright, withBrowser} = require('./browser.cjs');

const browser = withBrowser();

// The middle of a cell of the screen, in the window's CSS pixels.
async function cellCentre(page, row, column) {
  return page.evaluate(`(() => {
    const box = document.querySelectorAll('#screen > span')[${row - 1}].getBoundingClientRect();
    const width = box.width / 80;
    return {x: box.left + (${column} - 0.5) * width, y: box.top + box.height / 2};
  })()`);
}

const selected = (page) => page.evaluate('getSelection().toString()');
const pause = (page) => page.evaluate('new Promise((later) => setTimeout(later, 50))');

// At the month view of October 1582, whose first row begins with the month's name.
async function monthView(page) {
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  await page.evaluate(`window.__copied = [];
    document.addEventListener('copy', () => __copied.push(getSelection().toString()));`);
}

test('a drag selects screen text, and the selection stays after the mouse is let go', async () => {
  const page = await browser().open();
  await monthView(page);
  const from = await cellCentre(page, 1, 1);
  const to = await cellCentre(page, 1, 9);
  await page.tab.mouse.move(from.x - 3, from.y);
  await page.tab.mouse.down();
  await page.tab.mouse.move(to.x + 3, to.y, {steps: 5});
  await page.tab.mouse.up();
  await pause(page);
  assert.equal(await selected(page), 'OKTVBRIOS');
  assert.notEqual(
      await page.evaluate('document.activeElement.id'), 'keyboard',
      'the focus did not move to the hidden field, which would clear the selection');

  // A double click selects a word; a click without a drag gives the program the focus.
  const year = await cellCentre(page, 1, 14);
  await page.tab.mouse.click(year.x, year.y, {clickCount: 1});
  await page.tab.mouse.click(year.x, year.y, {clickCount: 2});
  await pause(page);
  assert.equal(await selected(page), '1582');
  await page.tab.mouse.click(year.x, year.y);
  await pause(page);
  assert.equal(await selected(page), '');
  assert.equal(await page.evaluate('document.activeElement.id'), 'keyboard');
  await page.type('-');
  await page.waitForScreen(golden.september_1582_view, 'September 1582 after "-"');
  await page.tab.close();
});

// Ctrl+C is code 3 for the program, a key that beeps at the month view;
// with text selected, it and Ctrl+Shift+C copy the text instead.
for (const {modifiers, selection, copied, beeps} of
         [{modifiers: ['ctrl'], selection: true, copied: ['OKTVBRIOS'], beeps: 0},
          {modifiers: ['ctrl', 'shift'], selection: true, copied: ['OKTVBRIOS'], beeps: 0},
          {modifiers: ['ctrl'], selection: false, copied: [], beeps: 1},
]) {
  const keys = modifiers.map((name) => name[0].toUpperCase() + name.slice(1)).join('+') + '+C';
  test(
      `${keys} ${selection ? 'with' : 'without'} a selection ${
          copied.length ? 'copies it' : 'is a key for the program'}`,
      async () => {
        const page = await browser().open();
        await monthView(page);
        if (selection) {
          const word = await cellCentre(page, 1, 4);
          await page.tab.mouse.click(word.x, word.y, {clickCount: 2});
          await pause(page);
          assert.equal(await selected(page), 'OKTVBRIOS');
        }
        const tones = (await page.tones()).length;
        await page.press('c', modifiers);
        await pause(page);
        assert.deepEqual(await page.evaluate('__copied'), copied);
        assert.equal((await page.tones()).length - tones, beeps);
        assert.equal(await page.screen(), golden.october_1582_view);
        await page.tab.close();
      });
}

// What a phone shows: the touch keys, each large enough for a finger and
// with its text, and which hints.
async function touchLayout(page) {
  return page.evaluate(`(() => {
    const shown = (id) => document.getElementById(id).checkVisibility();
    return {
      coarse: matchMedia('(pointer: coarse)').matches,
      keys: [...document.querySelectorAll('#touch-keys button')].map((key) => {
        const box = key.getBoundingClientRect();
        return {text: key.textContent, big: key.checkVisibility() && box.width >= 44 && box.height >= 44};
      }),
      text: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
      field: getComputedStyle(document.getElementById('keyboard')).fontSize,
      tapHint: shown('tap-hint'), turnHint: shown('turn-hint'), breakBeside: shown('break')};
  })()`);
}

const touchKeyTexts = ['+', '-', 'ENTER', 'Esc', 'Backspace', 'Break'];

test('a phone held sideways: touch keys of 44 px and more, text of 12 px and more', async () => {
  const page = await browser().open('index.html', {viewport: phoneSideways});
  await monthView(page);
  const layout = await touchLayout(page);
  assert.ok(layout.coarse, 'the phone\'s pointer is coarse');
  assert.deepEqual(layout.keys, touchKeyTexts.map((text) => ({text, big: true})));
  assert.ok(layout.text >= 12, `the screen's text is ${layout.text} px`);
  assert.equal(layout.field, '16px', 'the hidden field\'s text, which a phone does not zoom to');
  assert.deepEqual(
      [layout.tapHint, layout.turnHint, layout.breakBeside], [true, false, false],
      'the hint to tap the screen; the touch keys\' Break instead of the help line\'s');

  // The touch keys are the keyboard's keys; a tap leaves the focus where it was.
  const tap = (key) => page.tab.tap(`#touch-keys [data-key="${key}"]`);
  await tap('-');
  await page.waitForScreen(golden.september_1582_view, 'September 1582 after a tap on "-"');
  await tap('+');
  await page.waitForScreen(golden.october_1582_view, 'October 1582 after a tap on "+"');
  assert.equal(await page.evaluate('document.activeElement.id'), 'keyboard');
  await tap('Enter');
  await page.waitForScreen(golden.history_with_month_prompt, 'the month prompt after ENTER');
  await page.waitForLineEntryAt(21, 27, 'the month prompt');
  await page.type('12');
  await page.waitForLineEntryAt(21, 29, 'the echo of 12');
  await tap('Backspace');
  await page.waitForLineEntryAt(21, 28, 'one character erased');
  await tap('Break');
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  await page.tab.close();
});

for (const [where, viewport, expected] of [
         ['a phone upright', phoneUpright, {tapHint: true, turnHint: true, keys: true}],
         ['a desktop', undefined, {tapHint: false, turnHint: false, keys: false}],
]) {
  test(
      `${where}: ${expected.keys ? 'the touch keys and the hint to turn it' : 'no touch key'}`,
      async () => {
        const page = await browser().open('index.html', viewport ? {viewport} : {});
        await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
        const layout = await touchLayout(page);
        assert.deepEqual(
            {
              tapHint: layout.tapHint,
              turnHint: layout.turnHint,
              keys: layout.keys.every((key) => key.big)
            },
            expected);
        assert.equal(layout.breakBeside, !expected.keys);
        await page.tab.close();
      });
}

test('browser zoom enlarges the screen, and the page then scrolls', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const measure = () => page.evaluate(`(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const scrolling = document.scrollingElement;
    return {width: box.width, left: box.left + scrollX,
      scrolls: scrolling.scrollWidth > scrolling.clientWidth && scrolling.scrollHeight > scrolling.clientHeight};
  })()`);
  // A window made smaller: the screen shrinks with it and still fits.
  await page.tab.setViewport({width: 800, height: 600});
  await page.waitUntil(async () => (await measure()).width < 800, 'the screen to fit');
  // The page sees a resize at its next frame: the zoom must come after it.
  await page.evaluate(
      'new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))');
  const before = await measure();
  assert.equal(before.scrolls, false);
  // Then zoom to 200%: twice the device pixels per CSS pixel, half the CSS pixels across.
  await page.tab.setViewport({width: 400, height: 300, deviceScaleFactor: 2});
  await page.waitUntil(async () => (await measure()).scrolls, 'the page to scroll');
  const zoomed = await measure();
  assert.ok(Math.abs(zoomed.width - before.width) < 1, `the same CSS size: ${zoomed.width}`);
  assert.ok(zoomed.left >= 0, 'the screen\'s left edge can be scrolled to');
  await page.tab.close();
});
