// The page's look as it loads, waits and prints: a loading line in the
// screen's place until the first screen, no layout shift, a cursor mark that
// blinks by a class and not by restyling at every frame, and on paper the
// screen alone, black on white.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, phoneSideways, withBrowser} = require('./browser.cjs');

const browser = withBrowser();

// Runs in the page before its own scripts: the layout shifts, summed as
// Cumulative Layout Shift sums them, and the loading line as the page's
// script left it before the program drew anything.
function loadSpy() {
  window.__shift = 0;
  new PerformanceObserver((list) => {
    for (const shift of list.getEntries()) {
      if (!shift.hadRecentInput) {
        window.__shift += shift.value;
      }
    }
  }).observe({type: 'layout-shift', buffered: true});
  document.addEventListener('DOMContentLoaded', () => {
    const loading = document.getElementById('loading').getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    window.__loading = {
      shown: document.getElementById('loading').checkVisibility(),
      text: document.getElementById('loading').textContent,
      inScreen: loading.top >= screen.top && loading.bottom <= screen.bottom &&
          loading.left >= screen.left && loading.right <= screen.right,
      rowsDrawn: [...document.querySelectorAll('#screen > span')].some((row) => row.textContent),
    };
  });
}

for (const [file, text] of [
         ['index.html', 'FortVnetai to hmerolOgio...'],
         ['greek.html', 'Φορτώνεται το ημερολόγιο…']]) {
  test(
      `${file}: the loading line stands in the screen's place until the first screen`, async () => {
        const page = await browser().open(file, {before: loadSpy, cache: false});
        await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
        assert.deepEqual(
            await page.evaluate('window.__loading'),
            {shown: true, text, inScreen: true, rowsDrawn: false});
        assert.equal(
            await page.evaluate(`document.getElementById('loading').checkVisibility()`), false);
        await page.tab.close();
      });
}

for (const [where, viewport] of [
         ['a desktop', undefined], ['a phone held sideways', phoneSideways]]) {
  test(`on ${where} nothing shifts as the page loads and draws its screens`, async () => {
    const page = await browser().open('index.html', {before: loadSpy, cache: false, viewport});
    await page.openMonth('10', '1582');
    await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
    await page.type('-');
    await page.waitForScreen(golden.september_1582_view, 'September 1582 after "-"');
    assert.equal(await page.evaluate('window.__shift'), 0);
    await page.tab.close();
  });
}

test('the cursor mark blinks by a class, and each key lights it again', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  const dark = () =>
      page.evaluate(`document.querySelector('#screen .cursor').classList.contains('dark')`);
  await page.waitUntil(dark, 'the cursor mark to go dark');
  await page.waitUntil(async () => !(await dark()), 'the cursor mark to light again');
  await page.waitUntil(dark, 'the cursor mark to go dark again');
  await page.type('1');
  await page.waitForLineEntryAt(21, 28, 'the echo of 1');
  assert.equal(await dark(), false);
  assert.equal(
      await page.evaluate(
          `getComputedStyle(document.querySelector('#screen .cursor')).animationName`),
      'none', 'no animation that restyles the page at every frame');
  await page.tab.close();
});

test('printed, the page is the screen alone, black on white', async () => {
  const page = await browser().open();
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  await page.tab.emulateMediaType('print');
  const printed = await page.evaluate(`(() => {
    const visible = [...document.querySelectorAll('body *')]
        .filter((element) => element.checkVisibility() && element.getClientRects().length)
        .filter((element) => !element.closest('#screen') || element.id === 'screen')
        .map((element) => element.id || element.tagName.toLowerCase());
    const screen = getComputedStyle(document.getElementById('screen'));
    return {visible, color: screen.color, background: getComputedStyle(document.body).backgroundColor,
      outline: screen.outlineStyle};
  })()`);
  assert.deepEqual(printed, {
    visible: ['main', 'console', 'screen'],
    color: 'rgb(0, 0, 0)',
    background: 'rgb(255, 255, 255)',
    outline: 'none'
  });
  await page.tab.emulateMediaType(null);
  await page.tab.close();
});
