// The page as a page: it loads cleanly, takes nothing in and gives nothing out
// but its own files, keeps the keys it handles from the browser, idles while
// it waits, fits the window at 80:25 and brings up a phone's keyboard.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {test} = require('node:test');
const {Browser, golden, withBrowser, sleep} = require('./browser.cjs');

const browser = withBrowser();

// Every file of the site: the page and what it loads, and what its offline worker caches.
const site_files = fs.readdirSync(process.env.HMEROLOGIO_SITE);

test(
    'the page loads with nothing in the console and no failed request, its icon included',
    async () => {
      const fresh = await Browser.launch();  // whose first page asks for the icon
      try {
        const page = await fresh.open();
        await page.openMonth('10', '1582');
        await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
        assert.deepEqual(page.messages, []);
        assert.ok(page.requests.includes(page.siteUrl + 'favicon.svg'), 'the icon was asked for');
        const type = (file) => page.types[page.siteUrl + file].split(';')[0];
        assert.equal(type('hmerologio.css'), 'text/css');
        assert.equal(type('hmerologio.js'), 'text/javascript');
        assert.equal(type('start.js'), 'text/javascript');
        assert.equal(type('index.html'), 'text/html');
        assert.equal(type('favicon.svg'), 'image/svg+xml');
        assert.equal(type('index.webmanifest'), 'application/manifest+json');
      } finally {
        await fresh.close();
      }
    });

test(
    'nothing else goes in or out: the own files only, no storage, no cookie, no eval', async () => {
      const page = await browser().open();
      await page.openMonth('12', '2599');
      await page.waitForScreen(golden.december_2599_view, 'the month view of December 2599');
      const loaded = [...page.requests];
      await page.type('+');
      await page.waitForScreen(golden.december_2599_range_end, 'the range-end message');
      await page.press('Enter');
      await page.waitForLineEntryAt(21, 27, 'the month prompt');

      // The browser asks for the icon and the manifest when it likes; nothing
      // else comes after the load.
      const whenItLikes = ['favicon.svg', 'index.webmanifest'].map((file) => page.siteUrl + file);
      assert.deepEqual(
          page.requests.slice(loaded.length).filter((url) => !whenItLikes.includes(url)), [],
          'no request after the page has loaded');
      const own = site_files.map((file) => page.siteUrl + file);
      for (const request of page.requests) {
        assert.ok(own.includes(request), `${request} is one of the site's own files`);
      }
      assert.equal(await page.evaluate('document.cookie'), '');
      assert.equal(await page.evaluate('localStorage.length + sessionStorage.length'), 0);
      assert.equal(await page.evaluate('indexedDB.databases().then((all) => all.length)'), 0);
      const policy = await page.evaluate(
          `document.querySelector('meta[http-equiv="Content-Security-Policy"]').content`);
      assert.match(policy, /default-src 'none'/);
      assert.doesNotMatch(policy, /'unsafe-eval'|'unsafe-inline'/);
      // A script of the page's own cannot build code from text.
      const built = await page.evaluate(`new Promise((told) => {
    document.addEventListener('securitypolicyviolation', (event) => told(event.violatedDirective));
    const script = document.createElement('script');
    script.textContent = 'window.__built = true';
    document.head.append(script);
  })`);
      assert.equal(built, 'script-src-elem');
      assert.equal(await page.evaluate('window.__built === undefined'), true);
      await page.tab.close();
    });

test('a key the page handles neither scrolls the page nor opens a browser function', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  // A page long enough to scroll, and a record of what became of each key.
  await page.evaluate(`document.body.style.minHeight = '400vh';
    window.__keys = [];
    window.addEventListener('keydown', (event) => __keys.push(event.defaultPrevented));`);
  assert.ok(
      await page.evaluate('document.scrollingElement.scrollHeight > innerHeight'),
      'the page can scroll');
  const pageFiles = () => page.requests.filter((url) => !url.endsWith('/favicon.svg'));
  const before = pageFiles().length;
  // PageDown, Space, ArrowDown and F7 go to the line entry: each adds one cell.
  let column = 27;
  for (const key of ['PageDown', ' ', 'ArrowDown', 'F7']) {
    await page.press(key);
    column += 1;
    await page.waitForLineEntryAt(21, column, `the echo of ${JSON.stringify(key)}`);
  }
  assert.equal(await page.evaluate('scrollY'), 0, 'nothing scrolled');
  assert.deepEqual(
      await page.evaluate('__keys'), [true, true, true, true], 'the browser was told of none');
  assert.equal(pageFiles().length, before, 'F7 reloaded nothing');
  await page.tab.close();
});

// As a terminal emulator keeps some keys for itself, the page leaves the
// browser its reload, address bar, full screen and developer tools, and its
// paste keys, on the hidden field and on the screen alike.
test('F5, F6, F11, F12 and the paste keys are left to the browser', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  const keys = [
    {key: 'F5', code: 'F5'},
    {key: 'F5', code: 'F5', shiftKey: true},
    {key: 'F5', code: 'F5', ctrlKey: true},
    {key: 'F6', code: 'F6'},
    {key: 'F11', code: 'F11'},
    {key: 'F12', code: 'F12'},
    {key: 'V', code: 'KeyV', ctrlKey: true, shiftKey: true},
    {key: 'Insert', code: 'Insert', shiftKey: true},
  ];
  for (const target of ['keyboard', 'screen']) {
    for (const key of keys) {
      const what = `${JSON.stringify(key)} on the ${target}`;
      const notPrevented = await page.evaluate(`document.getElementById('${target}').dispatchEvent(
          new KeyboardEvent('keydown', {...${
          JSON.stringify(key)}, bubbles: true, cancelable: true}))`);
      assert.equal(notPrevented, true, what);
    }
  }
  await page.type('7');  // a key the program takes, after all of them
  await page.waitForLineEntryAt(21, 28, 'the echo of 7 alone');
  assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   7');
  await page.tab.close();
});

// At a line entry the one timer is the cursor mark's blink, twice a second;
// at the month view, where the mark is hidden, there is none.
test(
    'while the program waits for a key the page runs no timer but the cursor\'s blink',
    async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      assert.deepEqual(await page.pending(), {timeouts: 0, intervals: 1, frames: 0});
      await page.typeLine('10');
      await page.waitForLineEntryAt(22, 27, 'the year prompt');
      assert.deepEqual(await page.pending(), {timeouts: 0, intervals: 1, frames: 0});
      await page.typeLine('1582');
      await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
      assert.deepEqual(await page.pending(), {timeouts: 0, intervals: 0, frames: 0});
      await page.tab.close();
    });

test('the screen scales to the window and keeps its 80:25 shape', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const shapes = [];
  for (const [width, height] of [[1600, 1000], [800, 900], [480, 800]]) {
    await page.tab.setViewport({width, height});
    await sleep(0);
    const box = await page.evaluate(`(() => {
      const screen = document.getElementById('screen').getBoundingClientRect();
      const row = document.querySelector('#screen > span').getBoundingClientRect();
      return {width: screen.width, height: screen.height, left: screen.left, right: screen.right,
        rowWidth: row.width, windowWidth: document.documentElement.clientWidth};
    })()`);
    assert.ok(box.left >= 0 && box.right <= box.windowWidth, `the screen fits ${width}x${height}`);
    assert.ok(Math.abs(box.rowWidth - box.width) < 1, 'a row of 80 cells fills the width');
    shapes.push(box.width / box.height);
  }
  for (const shape of shapes) {
    assert.ok(Math.abs(shape - shapes[0]) < 0.01 * shapes[0], `the same shape: ${shapes}`);
  }
  await page.tab.close();
});

test('touching the screen gives the keyboard the focus, as a phone then shows it', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  await page.evaluate('document.activeElement.blur()');
  assert.notEqual(await page.evaluate('document.activeElement.id'), 'keyboard');
  await page.tab.click('#screen');
  assert.equal(await page.evaluate('document.activeElement.id'), 'keyboard');
  await page.tab.close();
});

test('the page links to the other lettering and says how to use the keys', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  assert.equal(
      await page.evaluate(`document.querySelector('#lettering a').getAttribute('href')`),
      'greek.html');
  assert.match(
      await page.evaluate(`document.getElementById('help').textContent`),
      /ENTER.*Ctrl\+\\.*Break/s);
  await page.tab.close();
});

test(
    'a paste is typed once: the page keeps the browser from inserting it a second time',
    async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      assert.equal(await page.paste('1'), false, 'the paste event\'s default was prevented');
      await page.waitForLineEntryAt(21, 28, 'the echo of the paste made in the page');
      await page.press('Backspace');
      await page.waitForLineEntryAt(21, 27, 'the paste erased');
      // The browser's own paste, and a key after it: whatever the paste typed
      // has come by the time the key's echo shows.
      await page.trustedPaste('10');
      await page.type('x');
      await page.waitForLineEntryAt(21, 30, 'the echo of the paste and of the key after it');
      assert.equal((await page.screen()).split('\n')[20], 'DVse to mHna [ 1 , 12 ]   10x');
      await page.tab.close();
    });

// The program keeps what 256 full lines hold of a paste and types it key by
// key: a paste of any size fills the line entry and leaves the program working.
test(
    'a paste of 1 or 6 million characters at the month prompt, then Esc, 5 and ENTER, gives the year prompt',
    async () => {
      const rows = golden.history_with_month_prompt.split('\n');
      rows[20] += '   5';
      rows[21] = 'DVse to Etos [ 1 , 2599 ]';
      const year_prompt = rows.join('\n');
      for (const characters of [1e6, 6e6]) {
        const page = await browser().open();
        await page.reachMonthPrompt();
        await page.evaluate(`(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '\u00e97'.repeat(${characters / 2}));
      document.activeElement.dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    })()`);
        await page.press('Escape');
        await page.typeLine('5');
        await page.waitForScreen(year_prompt, `the year prompt after ${characters} characters`);
        assert.deepEqual(page.messages, [], 'no page error');
        await page.tab.close();
      }
    });

test(
    'after each key the hidden field holds one blank before its caret, for a phone\'s Backspace',
    async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      const field = () => page.evaluate(`(() => {
         const field = document.getElementById('keyboard');
         return {value: field.value, start: field.selectionStart, end: field.selectionEnd};
       })()`);
      const steps = [
        {what: 'a key', send: () => page.type('1'), column: 28},
        {what: 'text', send: () => page.cdp.send('Input.insertText', {text: '2'}), column: 29},
        {what: 'Backspace', send: () => page.press('Backspace'), column: 28},
        {what: 'a paste', send: () => page.paste('3'), column: 29},
      ];
      assert.deepEqual(await field(), {value: ' ', start: 1, end: 1}, 'at the prompt');
      for (const step of steps) {
        await step.send();
        await page.waitForLineEntryAt(21, step.column, `the echo after ${step.what}`);
        assert.deepEqual(await field(), {value: ' ', start: 1, end: 1}, `after ${step.what}`);
      }
      await page.tab.close();
    });

test('the Break button is enabled while the program runs, and disabled after its end', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  const enabled = () => page.evaluate(`!document.getElementById('break').disabled`);
  assert.equal(await enabled(), true, 'while the program runs');
  await page.pressBreak();
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  assert.equal(await enabled(), false, 'after the end');
  await page.tab.click('#again');
  await page.waitForLineEntryAt(19, 54, 'the title screen again');
  assert.equal(await enabled(), true, 'once the program runs again');
  await page.tab.close();
});

test('a character typed at the month prompt changes the prompt\'s row alone', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  // The rows (1 to 25) whose text changes; the cursor mark moves by its style alone.
  await page.evaluate(`(() => {
    const screen = document.getElementById('screen');
    window.__changed = new Set();
    new MutationObserver((changes) => {
      for (const change of changes) {
        let node = change.target;
        while (node.parentNode && node.parentNode !== screen) {
          node = node.parentNode;
        }
        __changed.add(node === screen ? 'the screen' : [...screen.children].indexOf(node) + 1);
      }
    }).observe(screen, {subtree: true, childList: true, characterData: true});
  })()`);
  await page.type('1');
  await page.waitForLineEntryAt(21, 28, 'the echo of 1');
  assert.deepEqual(await page.evaluate('[...__changed]'), [21]);
  await page.tab.close();
});
