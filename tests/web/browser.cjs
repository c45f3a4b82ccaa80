// The web edition in a real browser: the system's Chromium, headless, driven
// by puppeteer-core over the DevTools protocol, on the site served from
// 127.0.0.1. The screen is read back as the 25 rows the page shows and
// compared whole with the golden screens of the C++ tests.
//
// Every wait is for what must appear, with a deadline; a failure shows the
// screen as it stands. The page's state is read with Runtime.evaluate and
// userGesture false, so that reading it never unlocks the page's audio.
'use strict';
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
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
};

// The browser to drive: HMEROLOGIO_CHROMIUM, or chromium on the PATH.
function chromiumPath() {
  const named = process.env.HMEROLOGIO_CHROMIUM || 'chromium';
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
  throw new Error(`no ${named} on the PATH (make test installs Debian's chromium)`);
}

class Browser {
  static async launch() {
    const executablePath = chromiumPath();
    const {server, url} = await serveSite(site());
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-chromium-'));
    const args = [
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`
    ];
    if (process.getuid?.() === 0) {
      args.push('--no-sandbox');  // Chromium will not start as root with its sandbox
    }
    try {
      const browser = await puppeteer.launch({executablePath, headless: true, args, pipe: true});
      return new Browser(browser, server, url, profile);
    } catch (error) {
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
      throw error;
    }
  }

  constructor(browser, server, url, profile) {
    this.browser = browser;
    this.server = server;
    this.url = url;
    this.profile = profile;
  }

  // A new tab with the page (index.html or greek.html) loaded; with `before`,
  // a function run in the page before its own scripts; without `cache`, every
  // file comes from the server; with `beforeLoad`, an async function of the
  // Page called before the navigation (to set up DevTools domains).
  async open(
      file = 'index.html', {audio = 'spy', before = null, cache = true, beforeLoad = null} = {}) {
    const tab = await this.browser.newPage();
    await tab.setCacheEnabled(cache);
    const page = new Page(tab, this.url);
    await tab.setViewport({width: 1024, height: 768});
    await tab.evaluateOnNewDocument(audioSpy, audio === 'locked');
    await tab.evaluateOnNewDocument(timerSpy);
    if (before) {
      await tab.evaluateOnNewDocument(before);
    }
    page.cdp = await tab.createCDPSession();
    await page.cdp.send('Runtime.enable');
    await beforeLoad?.(page);
    await tab.goto(this.url + file);
    return page;
  }

  async close() {
    await this.browser.close();
    await new Promise((resolve) => this.server.close(resolve));
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

class Page {
  constructor(tab, siteUrl) {
    this.tab = tab;
    this.siteUrl = siteUrl;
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

  // Text pasted from the clipboard where the keyboard's focus is.
  async paste(text) {
    await this.evaluate(`(() => {
      const data = new DataTransfer();
      data.setData('text/plain', ${JSON.stringify(text)});
      (document.activeElement || document.body).dispatchEvent(
          new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    })()`);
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

module.exports = {
  Browser,
  chromiumPath,
  golden,
  withBrowser,
  sleep
};
