// The page's keys where they meet the browser's: the copy keys as real
// keyboards send them, Ctrl+C with page text outside the screen selected, a
// paste while the screen itself has the focus, and the touch keys as a
// phone's only keys, which must let audio start.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, phoneSideways, withBrowser} = require('./browser.cjs');

const browser = withBrowser();

const ctrl = 2;
const shift = 8;

// A key as a keyboard of some layout sends it, through the DevTools protocol:
// its character, its place (`code`) and the modifiers held.
async function pressAsSent(page, key, code, modifiers) {
  const sent = {key, code, modifiers, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0)};
  await page.cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...sent});
  await page.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...sent});
}

// The middle of a cell of the screen, in the window's CSS pixels.
async function cellCentre(page, row, column) {
  return page.evaluate(`(() => {
    const box = document.querySelectorAll('#screen > span')[${row - 1}].getBoundingClientRect();
    return {x: box.left + (${column} - 0.5) * box.width / 80, y: box.top + box.height / 2};
  })()`);
}

// A double click on the month's name at the month view of October 1582
// selects it, and the screen itself then has the focus; copies are recorded.
async function monthNameSelected(page) {
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  await page.evaluate(`window.__copied = [];
    document.addEventListener('copy', () => __copied.push(getSelection().toString()));`);
  const name = await cellCentre(page, 1, 4);
  await page.tab.mouse.click(name.x, name.y, {clickCount: 1});
  await page.tab.mouse.click(name.x, name.y, {clickCount: 2});
  await page.waitUntil(
      async () => (await page.evaluate('getSelection().toString()')) === 'OKTVBRIOS',
      'the month\'s name selected');
}

for (const {what, key, modifiers} of
         [{what: 'Ctrl+Shift+C as a keyboard sends it', key: 'C', modifiers: ctrl | shift},
          {what: 'Ctrl+C on a Greek layout', key: 'ψ', modifiers: ctrl},
]) {
  test(`${what} copies the screen text selected`, async () => {
    const page = await browser().open();
    await monthNameSelected(page);
    const tones = (await page.tones()).length;
    await pressAsSent(page, key, 'KeyC', modifiers);
    await page.waitUntil(
        async () => (await page.evaluate('__copied.length')) > 0, 'the selection copied');
    assert.deepEqual(await page.evaluate('__copied'), ['OKTVBRIOS']);
    // The program did not have the key: a "+" after it is the one key it has.
    await page.type('+');
    await page.waitForText('NOEMBRIOS   1582', 'November 1582 after "+"');
    assert.equal((await page.tones()).length, tones, 'no beep: Ctrl+C was not the program\'s');
    await page.tab.close();
  });
}

test('with page text outside the screen selected, Ctrl+C is the program\'s code 3', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await page.evaluate(`window.__copied = [];
    document.addEventListener('copy', () => __copied.push(getSelection().toString()));
    getSelection().selectAllChildren(document.getElementById('help'));`);
  assert.notEqual(await page.evaluate('getSelection().toString()'), '', 'the help text selected');
  await pressAsSent(page, 'c', 'KeyC', ctrl);
  await page.waitForLineEntryAt(21, 28, 'the echo of Ctrl+C');
  assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   ♥');
  assert.deepEqual(await page.evaluate('__copied'), [], 'nothing copied');
  await page.tab.close();
});

test('a paste while the screen itself has the focus, after a selection, is typed', async () => {
  const page = await browser().open();
  await monthNameSelected(page);
  assert.equal(await page.evaluate('document.activeElement.id'), 'screen');
  await page.press('Enter');
  await page.waitForLineEntryAt(21, 27, 'the month prompt');
  await page.trustedPaste('12');
  await page.waitForLineEntryAt(21, 29, 'the echo of the paste');
  assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   12');
  await page.tab.close();
});

test('a phone\'s touch keys alone let audio start: a rejected entry sounds', async () => {
  const page = await browser().open('index.html', {viewport: phoneSideways});
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const tap = (key) => page.tab.tap(`#touch-keys [data-key="${key}"]`);
  await tap('Enter');
  await page.waitForLineEntryAt(21, 27, 'the month prompt');
  assert.equal(await page.evaluate('window.__audio.contexts'), 1, 'audio made at the first tap');
  await tap('Enter');  // an empty month: rejected, with a tone
  await page.waitUntil(async () => (await page.tones()).length === 1, 'the tone of the rejection');
  await page.tab.close();
});

// A calm idle: on a desktop the hidden field is read-only, so that no caret
// of its own blinks, and the cursor mark blinks only while the keys go to the
// program; a phone's keyboard needs the field editable.
test(
    'the cursor mark blinks only while the screen has the focus; the field is read-only on a desktop',
    async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      const state = () => page.evaluate(`({
    readOnly: document.getElementById('keyboard').readOnly,
    lit: !document.querySelector('#screen .cursor').classList.contains('dark'),
    blinks: window.__pending().intervals})`);
      assert.deepEqual(
          await state(), {readOnly: true, lit: true, blinks: 1}, 'at the month prompt');
      await page.evaluate(`document.getElementById('lettering').firstChild.focus()`);
      assert.deepEqual(
          await state(), {readOnly: true, lit: true, blinks: 0}, 'the focus on the link');
      await page.evaluate(`document.getElementById('keyboard').focus()`);
      assert.equal((await state()).blinks, 1, 'the focus back');
      await page.type('7');
      await page.waitForLineEntryAt(21, 28, 'the echo of 7');
      await page.tab.close();

      const phone = await browser().open('index.html', {viewport: phoneSideways});
      await phone.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      assert.equal(await phone.evaluate(`document.getElementById('keyboard').readOnly`), false);
      await phone.tab.close();
    });

// An input method's keys come as "Process", and what it composes is typed
// once the composition is done.
test('what an input method composes is typed', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  const process = {key: 'Process', code: 'KeyA', windowsVirtualKeyCode: 229};
  await page.cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...process});
  await page.cdp.send('Input.imeSetComposition', {text: 'α', selectionStart: 1, selectionEnd: 1});
  await page.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...process});
  await page.cdp.send('Input.insertText', {text: 'α'});
  await page.waitForLineEntryAt(21, 28, 'the echo of what the input method made');
  assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   α');
  await page.tab.close();
});
