// The web edition in a real browser: the system's Chromium, headless, driven
// by puppeteer-core over the DevTools protocol, or the system's Firefox ESR
// over WebDriver BiDi (HMEROLOGIO_BROWSER=firefox), on the site served from
// 127.0.0.1 or opened from disk. The screen is read back as the 25 rows the
// page shows and compared whole with the golden screens of the C++ tests.
//
// Every wait is for what must appear, with a deadline; a failure shows the
// screen as it stands. In Chromium the page's state is read with
// Runtime.evaluate and userGesture false, so that reading it never unlocks the
// page's audio (Firefox's audio never runs here: this machine has no sound device).
'use strict';
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const {before, after} = require('node:test');
const puppeteer = require('puppeteer-core');
const {serveSite} = require('../../tools/serve-site');

const site = () => process.env.HMEROLOGIO_SITE;
const deadline_ms = 20000;
const look_every_ms = 5;

// The golden screens, each 25 rows ending in a newline, trailing blanks
// removed, as the C++ tests have them (for the tests; the benchmark has none).
const golden = process.env.HMEROLOGIO_GOLDEN_SCREENS ?
    JSON.parse(execFileSync(process.env.HMEROLOGIO_GOLDEN_SCREENS, {encoding: 'utf8'})) :
    {};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Runs in the page before its own scripts: records every tone the page
// schedules on the Web Audio clock, and with `locked`, keeps audio from ever
// running, as a browser does that refuses to start it.
function audioSpy(locked) {
  const record = {contexts: 0, tones: []};
  window.__audio = record;
  const Real = window.AudioContext;
  let context = null;
  window.AudioContext = class extends Real {
    constructor(...options) {
      super(...options);
      context = this;
      record.contexts += 1;
      if (locked) {
        Object.defineProperty(this, 'state', {get: () => 'suspended'});
        super.suspend();
      }
    }
    createOscillator() {
      const oscillator = super.createOscillator();
      const start = oscillator.start.bind(oscillator);
      const stop = oscillator.stop.bind(oscillator);
      let tone = null;
      oscillator.start = (when) => {
        tone = {
          type: oscillator.type,
          frequency: oscillator.frequency.value,
          start: when,
          stop: null,
          scheduledAt: this.currentTime
        };
        record.tones.push(tone);
        start(when);
      };
      oscillator.stop = (when) => {
        tone.stop = when;
        stop(when);
      };
      return oscillator;
    }
  };
  record.now = () => (context ? context.currentTime : null);
  record.state = () => (context ? context.state : 'none');
  record.sampleRate = () => context.sampleRate;
}

// Runs in the page before its own scripts: counts the timers and animation
// frames that are pending, so that a test can see that a waiting page has none.
function timerSpy() {
  const pending = {timeouts: new Set(), intervals: new Set(), frames: new Set()};
  window.__pending = () => ({
    timeouts: pending.timeouts.size,
    intervals: pending.intervals.size,
    frames: pending.frames.size
  });
  const wrap = (set, clear, kind, once) => {
    const realSet = window[set];
    const realClear = window[clear];
    window[set] = function(callback, ...rest) {
      const id = realSet.call(window, (...args) => {
        if (once) {
          pending[kind].delete(id);
        }
        return callback(...args);
      }, ...rest);
      pending[kind].add(id);
      return id;
    };
    window[clear] = function(id) {
      pending[kind].delete(id);
      return realClear.call(window, id);
    };
  };
  wrap('setTimeout', 'clearTimeout', 'timeouts', true);
  wrap('setInterval', 'clearInterval', 'intervals', false);
  wrap('requestAnimationFrame', 'cancelAnimationFrame', 'frames', true);
}

// The modifiers of CDP's Input.dispatchKeyEvent.
const cdpModifiers = {
  alt: 1,
  ctrl: 2,
  meta: 4,
  shift: 8
};
// The same modifiers as puppeteer's keyboard names them.
const bidiModifiers = {
  alt: 'Alt',
  ctrl: 'Control',
  meta: 'Meta',
  shift: 'Shift'
};
// The keys named by the browser that the tests press, with their key codes.
const namedKeys = {
  Enter: {code: 'Enter', keyCode: 13, text: '\r'},
  Backspace: {code: 'Backspace', keyCode: 8},
  Escape: {code: 'Escape', keyCode: 27},
  Tab: {code: 'Tab', keyCode: 9},
  ArrowLeft: {code: 'ArrowLeft', keyCode: 37},
  ArrowDown: {code: 'ArrowDown', keyCode: 40},
  PageDown: {code: 'PageDown', keyCode: 34},
  F5: {code: 'F5', keyCode: 116},
  F7: {code: 'F7', keyCode: 118},
  Shift: {code: 'ShiftLeft', keyCode: 16},
};

// The window the pages open in, and a phone held sideways and upright.
const desktop = {
  width: 1024,
  height: 768
};
const phone = {
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true
};
const phoneSideways = {
  width: 844,
  height: 390,
  isLandscape: true,
  ...phone
};
const phoneUpright = {
  width: 390,
  height: 844,
  ...phone
};

// A browser's program: the one named, or the first of its name on the PATH.
function programPath(named) {
  if (named.includes(path.sep)) {
    return named;
  }
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, named);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error(`no ${named} on the PATH (make test installs Debian's chromium and firefox-esr)`);
}

// The browser to drive: HMEROLOGIO_BROWSER, chromium unless it says firefox.
const browserName = () => process.env.HMEROLOGIO_BROWSER || 'chromium';

const chromiumPath = () => programPath(process.env.HMEROLOGIO_CHROMIUM || 'chromium');

async function launchChromium() {
  const executablePath = chromiumPath();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-chromium-'));
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`
  ];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');  // Chromium will not start as root with its sandbox
  }
  try {
    return {
      browser: await puppeteer.launch({executablePath, headless: true, args, pipe: true}),
      profile
    };
  } catch (error) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw error;
  }
}

// Firefox over WebDriver BiDi, in a profile of puppeteer's own making.
async function launchFirefox() {
  const executablePath = programPath(process.env.HMEROLOGIO_FIREFOX || 'firefox-esr');
  const browser = await puppeteer.launch({browser: 'firefox', executablePath, headless: true});
  return {browser, profile: null};
}

class Browser {
  // The browser named (chromium or firefox), and a server of the site in `root`.
  static async launch({name = browserName(), root = site()} = {}) {
    const {server, url} = await serveSite(root);
    try {
      const {browser, profile} = await (name === 'firefox' ? launchFirefox() : launchChromium());
      return new Browser(browser, server, url, profile, name, root);
    } catch (error) {
      server.close();
      throw error;
    }
  }

  constructor(browser, server, url, profile, name, root) {
    this.browser = browser;
    this.server = server;
    this.url = url;
    this.profile = profile;
    this.firefox = name === 'firefox';
    this.fileUrl = pathToFileURL(path.resolve(root)).href + '/';  // the site opened from disk
  }

  // A new tab with the page (index.html or greek.html) loaded, from the server
  // or with `fromDisk` from its file; with `before`, a function run in the page
  // before its own scripts; without `cache`, every file comes from the server;
  // `viewport` as puppeteer's setViewport takes it; with `beforeLoad`, an
  // async function of the Page called before the navigation (to set up
  // DevTools domains).
  async open(file = 'index.html', {
    audio = 'spy',
    before = null,
    cache = true,
    fromDisk = false,
    viewport = desktop,
    beforeLoad = null
  } = {}) {
    const page = await this.newPage({audio, before, cache, viewport});
    await beforeLoad?.(page);
    await page.tab.goto((fromDisk ? this.fileUrl : this.url) + file);
    return page;
  }

  // A new tab, its page still to be loaded.
  async newPage({audio = 'spy', before = null, cache = true, viewport = desktop} = {}) {
    const tab = await this.browser.newPage();
    if (!cache) {
      await tab.setCacheEnabled(false);
      await tab.setBypassServiceWorker(true);  // nor from the site's offline worker
    }
    const page = new Page(tab, this.url, this.firefox);
    await tab.setViewport(viewport);
    await tab.evaluateOnNewDocument(audioSpy, audio === 'locked');
    await tab.evaluateOnNewDocument(timerSpy);
    if (before) {
      await tab.evaluateOnNewDocument(before);
    }
    if (!this.firefox) {
      page.cdp = await tab.createCDPSession();
      await page.cdp.send('Runtime.enable');
    }
    return page;
  }

  async close() {
    await this.browser.close();
    await new Promise((resolve) => this.server.close(resolve));
    if (this.profile) {
      fs.rmSync(this.profile, {recursive: true, force: true});
    }
  }
}

class Page {
  constructor(tab, siteUrl, firefox) {
    this.tab = tab;
    this.siteUrl = siteUrl;
    this.firefox = firefox;
    this.messages = [];  // console messages, page errors and failed requests
    this.requests = [];
    this.types = {};  // the Content-Type of each file the page was sent

    tab.on(
        'console', (message) => this.messages.push(`console ${message.type()}: ${message.text()}`));
    tab.on('pageerror', (error) => this.messages.push(`page error: ${error.message}`));
    tab.on('requestfailed', (request) => this.messages.push(`request failed: ${request.url()}`));
    tab.on('response', (response) => {
      this.types[response.url()] = response.headers()['content-type'];
      if (response.status() >= 400) {
        this.messages.push(`HTTP ${response.status()}: ${response.url()}`);
      }
    });
    tab.on('request', (request) => this.requests.push(request.url()));
  }

  // The value of a JavaScript expression in the page, read without a user gesture.
  async evaluate(expression) {
    if (this.firefox) {
      return this.tab.evaluate(expression);
    }
    const {result, exceptionDetails} = await this.cdp.send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
      userGesture: false,
    });
    if (exceptionDetails) {
      throw new Error(
          `${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  // The 25 rows the page shows, trailing blanks removed, each followed by a newline.
  async screen() {
    return this.evaluate(`[...document.querySelectorAll('#screen > span:not(.cursor)')]
        .map((row) => row.textContent.replace(/ +$/, '') + '\\n').join('')`);
  }

  async cursor() {
    return this.evaluate(`(() => {
      const mark = document.querySelector('#screen .cursor');
      return {row: Number(mark.style.getPropertyValue('--row')) + 1,
        column: Number(mark.style.getPropertyValue('--column')) + 1, visible: !mark.hidden};
    })()`);
  }

  // Waits until `check` (an async function of the page) holds; fails with
  // what was awaited and the screen as it stands.
  async waitUntil(check, what) {
    const end = Date.now() + deadline_ms;
    while (!(await check())) {
      if (Date.now() > end) {
        throw new Error(`waited in vain for ${what}; the screen:\n${await this.screen()}`);
      }
      await sleep(look_every_ms);
    }
  }

  async waitForScreen(expected, what) {
    await this.waitUntil(async () => (await this.screen()) === expected, what);
  }

  // A line entry waits with the cursor mark shown where the typing goes.
  async waitForLineEntryAt(row, column, what) {
    await this.waitUntil(async () => {
      const cursor = await this.cursor();
      return cursor.visible && cursor.row === row && cursor.column === column;
    }, what);
  }

  async waitForText(text, what) {
    await this.waitUntil(async () => (await this.screen()).includes(text), what);
  }

  // One key, pressed and released as a keyboard does: a character, or a
  // named key; modifiers among ctrl, shift, alt, meta.
  async press(key, modifiers = []) {
    if (this.firefox) {
      await this.pressOverBiDi(key, modifiers);
      return;
    }
    const bits = modifiers.reduce((sum, name) => sum + cdpModifiers[name], 0);
    const named = namedKeys[key];
    const down = named ?
        {
          key,
          code: named.code,
          windowsVirtualKeyCode: named.keyCode,
          text: bits ? undefined : named.text
        } :
        {
          key,
          text: bits & (cdpModifiers.ctrl | cdpModifiers.alt | cdpModifiers.meta) ? undefined : key
        };
    await this.cdp.send(
        'Input.dispatchKeyEvent',
        {type: down.text ? 'keyDown' : 'rawKeyDown', modifiers: bits, ...down});
    await this.cdp.send(
        'Input.dispatchKeyEvent', {type: 'keyUp', modifiers: bits, key, code: down.code});
  }

  // The same key through WebDriver BiDi's input actions, as puppeteer's keyboard sends them.
  async pressOverBiDi(key, modifiers) {
    const held = modifiers.map((name) => bidiModifiers[name]);
    for (const modifier of held) {
      await this.tab.keyboard.down(modifier);
    }
    await this.tab.keyboard.press(key);
    for (const modifier of held.reverse()) {
      await this.tab.keyboard.up(modifier);
    }
  }

  async type(text) {
    for (const character of text) {
      await this.press(character);
    }
  }

  async typeLine(text) {
    await this.type(text);
    await this.press('Enter');
  }

  async pressBreak() {
    await this.press('\\', ['ctrl']);
  }

  // Text pasted where the keyboard's focus is, as a paste event made in the
  // page; false when the page kept the browser from going on to insert it
  // (dispatchEvent's result). Firefox gives such an event no text: there the
  // paste is a real one.
  async paste(text) {
    if (this.firefox) {
      await this.trustedPaste(text);
      return null;
    }
    return this.evaluate(`(() => {
      const data = new DataTransfer();
      data.setData('text/plain', ${JSON.stringify(text)});
      return (document.activeElement || document.body).dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    })()`);
  }

  // Text put on the clipboard and pasted by the browser itself, with the key
  // of a terminal's paste, Ctrl+Shift+V, which the page leaves to the browser.
  async trustedPaste(text) {
    if (this.firefox) {
      await this.tab.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
      await this.pressOverBiDi('V', ['ctrl', 'shift']);
      return;
    }
    await this.tab.browserContext().overridePermissions(
        this.siteUrl, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await this.tab.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
    const modifiers = cdpModifiers.ctrl | cdpModifiers.shift;
    const key = {key: 'V', code: 'KeyV', windowsVirtualKeyCode: 86, modifiers};
    await this.cdp.send(
        'Input.dispatchKeyEvent', {type: 'rawKeyDown', commands: ['paste'], ...key});
    await this.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
  }

  async tones() {
    return this.evaluate('window.__audio.tones');
  }

  async audioNow() {
    return this.evaluate('window.__audio.now()');
  }

  // From the page's start to the month prompt under the history screen.
  async reachMonthPrompt() {
    await this.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
    await this.press('Enter');
    await this.waitForLineEntryAt(21, 27, 'the month prompt');
  }

  // From the page's start to the month view of the month and year typed.
  async openMonth(month, year) {
    await this.reachMonthPrompt();
    await this.typeLine(month);
    await this.waitForLineEntryAt(22, 27, 'the year prompt');
    await this.typeLine(year);
  }

  // The timers and animation frames the page has pending.
  async pending() {
    return this.evaluate('window.__pending()');
  }

  async ended() {
    return this.evaluate(`!document.getElementById('ended').hidden`);
  }
}

// The browser for the tests of one file: launched before them, closed after.
function withBrowser() {
  let browser = null;
  before(async () => {
    browser = await Browser.launch();
  });
  after(async () => {
    await browser?.close();
  });
  return () => browser;
}

// For the measurements of the blink's cost (not a test): the same blink as
// the page's cursor mark on a blank page, a mark alone on a layer of its own
// whose class a timer toggles twice a second, which is what any blink costs
// in this browser. Run in the page, it returns the mark's animations (none).
const bareBlink = `(() => {
  const style = document.createElement('style');
  style.textContent = 'body { background: #000 } .mark { position: absolute; left: 8px; ' +
      'top: 16px; width: 10px; height: 2px; background: #aaa; will-change: opacity } ' +
      '.mark.dark { opacity: 0 }';
  const mark = document.createElement('div');
  mark.className = 'mark';
  document.head.append(style);
  document.body.append(mark);
  setInterval(() => mark.classList.toggle('dark'), 500);
  return mark.getAnimations().length;
})()`;

// Whether the tests of this run drive Firefox, for those that need the
// DevTools protocol of Chromium's.
const inFirefox = browserName() === 'firefox';

module.exports = {
  Browser,
  bareBlink,
  chromiumPath,
  inFirefox,
  golden,
  phoneSideways,
  phoneUpright,
  withBrowser,
  sleep
};
