// The calendar's screens on the page, compared whole with the golden screens
// of the C++ tests, and the keys that reach them.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, inFirefox, withBrowser} = require('./browser.cjs');

const browser = withBrowser();

test('the title screen waits for ENTER with the cursor mark after its prompt', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  assert.equal(await page.screen(), golden.title_screen);
  await page.tab.close();
});

test('the history screen with the month prompt, then a rejected month', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  assert.equal(await page.screen(), golden.history_with_month_prompt);

  await page.typeLine('13');
  await page.waitForScreen(
      golden.rejected_month_13, 'the message for month 13 and the prompt again');
  await page.waitForLineEntryAt(21, 27, 'the month prompt again');
  await page.tab.close();
});

test('October 1582 with both grids, a "-" step to September and a "+" step back', async () => {
  const page = await browser().open();
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  assert.equal((await page.cursor()).visible, false);

  await page.type('-');
  await page.waitForScreen(golden.september_1582_view, 'September 1582 after "-"');
  await page.type('+');
  await page.waitForScreen(golden.october_1582_view, 'October 1582 after "+"');
  await page.tab.close();
});

test('the range ends at December 2599', async () => {
  const page = await browser().open();
  await page.openMonth('12', '2599');
  await page.waitForScreen(golden.december_2599_view, 'the month view of December 2599');
  await page.type('+');
  await page.waitForScreen(golden.december_2599_range_end, 'the range-end message');
  await page.waitForLineEntryAt(23, 57, 'the range-end request for ENTER');
  await page.press('Enter');
  await page.waitForScreen(golden.history_with_month_prompt, 'the history screen again');
  await page.tab.close();
});

test('a 300-character paste at a line entry keeps 255 characters', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  // 27 + 255 - 1 = 281 columns from row 21: the echo ends on row 24 at column 41.
  const pasted = '1234567890'.repeat(30);
  await page.paste(pasted);
  await page.waitForLineEntryAt(24, 42, 'the echo of 255 characters');
  const screen = (await page.screen()).split('\n');
  const echo = screen[20].slice(26) + screen[21] + screen[22] + screen[23];
  assert.equal(echo, pasted.slice(0, 255));
  await page.tab.close();
});

test(
    'a character outside ASCII gives its code page 437 code; one that code page lacks is dropped',
    async () => {
      const page = await browser().open();
      await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      await page.type('é€ä');
      await page.waitForLineEntryAt(19, 56, 'the echo of two characters');
      assert.match(await page.screen(), /synExish éä\n/);
      await page.tab.close();
    });

// The history screen with a month typed at its prompt, from column 27 of row 21.
function withMonthTyped(typed) {
  const rows = golden.history_with_month_prompt.split('\n');
  rows[20] = rows[20].padEnd(26) + typed;
  return rows.join('\n');
}

for (const way of ['Ctrl+\\', 'the Break button']) {
  test(`${way} at a line entry ends the program at once, the typing on the screen`, async () => {
    const page = await browser().open();
    await page.reachMonthPrompt();
    await page.type('12');
    await page.waitForLineEntryAt(21, 29, 'the echo of 12');
    if (way === 'Ctrl+\\') {
      await page.pressBreak();
    } else {
      await page.tab.click('#break');
    }
    await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
    assert.equal(await page.screen(), withMonthTyped('12'));
    assert.deepEqual(await page.cursor(), {row: 21, column: 29, visible: true});
    await page.tab.close();
  });
}

test('the break key at the month view acts on the next key, which it drops', async () => {
  const page = await browser().open();
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  await page.pressBreak();
  await page.evaluate(
      'new Promise((later) => setTimeout(later, 50))');  // the page has run what it had to
  assert.equal(await page.ended(), false, 'the break alone does not end a single-key wait');

  await page.type('+');
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  assert.equal(await page.screen(), golden.october_1582_view, 'the "+" was dropped');
  await page.tab.close();
});

test('after the end the page starts the program again', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await page.pressBreak();
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  await page.tab.click('#again');
  await page.waitForScreen(golden.title_screen, 'the title screen again');
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  assert.equal(await page.ended(), false);
  await page.reachMonthPrompt();
  await page.tab.close();
});

test('the Greek page: the same screens in Greek script', async () => {
  const page = await browser().open('greek.html');
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  assert.equal(await page.screen(), golden.greek_title_screen);
  await page.press('Enter');
  await page.waitForLineEntryAt(21, 27, 'the month prompt');
  assert.equal(await page.screen(), golden.greek_history_with_month_prompt);
  await page.typeLine('10');
  await page.waitForLineEntryAt(22, 27, 'the year prompt');
  await page.typeLine('1582');
  await page.waitForScreen(golden.greek_october_1582_view, 'October 1582 in Greek script');
  await page.tab.close();
});

test(
    'text from a phone\'s keyboard or an input method is typed as keys, its Backspace too',
    {skip: inFirefox && 'the text comes through Input.insertText, Chromium\'s'}, async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      await page.cdp.send('Input.insertText', {text: '1é0'});
      await page.waitForLineEntryAt(21, 30, 'the echo of three characters');
      assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   1é0');
      // What a phone's keyboard sends for Backspace, with no key code of its own.
      await page.evaluate(`document.getElementById('keyboard').dispatchEvent(
      new InputEvent('beforeinput', {inputType: 'deleteContentBackward', bubbles: true, cancelable: true}))`);
      await page.waitForLineEntryAt(21, 29, 'one character erased');
      await page.press('Enter');
      await page.waitForLineEntryAt(22, 27, 'the year prompt after month 1é');
      await page.tab.close();
    });
