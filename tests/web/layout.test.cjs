// The page's look as it loads, waits and prints: a loading line in the
// screen's place until the first screen, no layout shift, a cursor mark that
// blinks by a class and not by restyling at every frame, a focus ring that
// can be seen, phones of every size held either way, browser zoom that lasts
// across a reload, and on paper the screen alone, black on white.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test} = require('node:test');
const puppeteer = require('puppeteer-core');
const {serveSite} = require('../../tools/serve-site');
const {chromiumPath, golden, inFirefox, phoneSideways, sleep, withBrowser} =
    require('./browser.cjs');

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

// The contrast ratio of two colours as getComputedStyle gives them (rgb(...)).
function contrast(one, other) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((value) => {
      const c = Number(value) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

test('the screen\'s focus ring is 2 px or more, at 3:1 or more against the page', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const ring = await page.evaluate(`(() => {
    const style = getComputedStyle(document.getElementById('screen'));
    return {focus: document.activeElement.id, style: style.outlineStyle,
      width: parseFloat(style.outlineWidth), colour: style.outlineColor,
      page: getComputedStyle(document.body).backgroundColor};
  })()`);
  assert.equal(ring.focus, 'keyboard');
  assert.equal(ring.style, 'solid');
  assert.ok(ring.width >= 2, `the ring is ${ring.width} px`);
  const ratio = contrast(ring.colour, ring.page);
  assert.ok(ratio >= 3, `the ring's contrast is ${ratio.toFixed(2)}:1`);
  await page.tab.close();
});

// The phone's layout as the page shows it: the screen's text size and box,
// the touch keys' boxes, whether the page scrolls sideways, the hints and
// what the help line says.
async function phoneLayout(page) {
  return page.evaluate(`(() => {
    const box = (element) => {
      const {left, right, top, bottom, width, height} = element.getBoundingClientRect();
      return {left, right, top, bottom, width, height};
    };
    const scrolling = document.scrollingElement;
    return {
      width: innerWidth, height: innerHeight,
      text: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
      screen: box(document.getElementById('screen')),
      keys: [...document.querySelectorAll('#touch-keys button')].map(box),
      keysBox: box(document.getElementById('touch-keys')),
      sideways: scrolling.scrollWidth > scrolling.clientWidth,
      turnHint: document.getElementById('turn-hint').checkVisibility(),
      help: document.getElementById('help').innerText,
    };
  })()`);
}

// A phone or tablet: a touch screen of 3 device pixels per CSS pixel.
const phone = {
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true
};

// The screen's size at 12 px, with the room around it: its margins, and the
// touch keys' column beside it where the phone is held sideways.
const at12px = {
  width: 80 * 0.6 * 12,
  height: 25 * 1.2 * 12
};
const margin_px = 8;
const fills = 0.9;  // "as large as fits": the screen takes this much or more of the room left

for (const [width, height] of [[320, 568], [568, 320], [640, 360], [844, 390], [768, 1024]]) {
  test(
      `a touch screen of ${width}x${height}: every touch key in view, no sideways scroll,` +
          ' the text as large as fits, the help on the touch keys',
      async () => {
        const viewport = {...phone, width, height, isLandscape: width > height};
        const page = await browser().open('index.html', {viewport});
        await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
        const layout = await phoneLayout(page);
        const what = JSON.stringify(layout);
        for (const key of layout.keys) {
          assert.ok(
              key.left >= 0 && key.top >= 0 && key.right <= width && key.bottom <= height,
              `a touch key out of view: ${JSON.stringify(key)}`);
          assert.ok(
              key.width >= 44 && key.height >= 44, `a touch key too small: ${JSON.stringify(key)}`);
        }
        assert.equal(layout.sideways, false, `the page scrolls sideways: ${what}`);

        const beside = layout.keysBox.left >= layout.screen.right;
        const room = {
          width: width - 2 * margin_px - (beside ? layout.keysBox.width + margin_px : 0),
          height: height - 2 * margin_px,
        };
        assert.ok(
            layout.screen.width >= fills * room.width ||
                layout.screen.height >= fills * room.height,
            `the screen takes too little of the room left (${JSON.stringify(room)}): ${what}`);
        if (at12px.width <= room.width && at12px.height <= room.height) {
          assert.ok(layout.text >= 12, `12 px fits, but the text is ${layout.text} px`);
        }
        assert.equal(layout.turnHint, width < height && width < 600, 'the hint to turn the phone');
        assert.match(layout.help, /Break/);
        assert.doesNotMatch(layout.help, /Ctrl|Tab/, 'no keyboard keys in the help');
        await page.tab.close();
      });
}

test('on a desktop the help names the keyboard\'s keys and the Break button', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const help = await page.evaluate(`document.getElementById('help').innerText`);
  assert.match(help, /Ctrl\+\\ H to koympI Break/);
  assert.match(help, /Esc kai metA Tab/);
  assert.doesNotMatch(help, /PlHktra afHs/);
  await page.tab.close();
});

// An X server of its own (Xvfb), for a browser with a window: the display it
// chose (-displayfd, so that runs at once never take the same one) and its end.
async function startXServer() {
  const server =
      spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
      });
  const display = await new Promise((chosen, failed) => {
    let told = '';
    server.stdio[3].on('data', (data) => {
      told += data;
      if (told.includes('\n')) {
        chosen(`:${told.trim()}`);
      }
    });
    server.on('error', failed);
    server.on('exit', (status) => failed(new Error(`Xvfb ended with status ${status}`)));
  });
  return {
    display,
    stop: () => new Promise((ended) => {
      server.removeAllListeners('exit');
      server.on('exit', ended);
      server.kill();
    }),
  };
}

// Keys sent to the browser's window by xdotool, as the X server's keyboard sends them.
function sendKeys(display, keys) {
  const env = {...process.env, DISPLAY: display};
  const window = execFileSync(
                     'xdotool', ['search', '--sync', '--onlyvisible', '--class', 'chromium'],
                     {env, encoding: 'utf8'})
                     .trim()
                     .split('\n')[0];
  execFileSync(
      'xdotool', ['windowfocus', '--sync', window, 'key', '--delay', '100', ...keys], {env});
}

// The screen's text in device pixels, as the page shows it.
const textSize = (tab) => tab.evaluate(
    () => parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) *
        devicePixelRatio);
const titleDrawn = (tab) => tab.waitForFunction(
    () => document.querySelector('#screen > span:nth-child(19)')?.textContent.includes('<ENTER>'),
    {timeout: 20000});

test(
    'browser zoom enlarges the screen, while the page is open and after a reload',
    {skip: inFirefox && 'a window of Chromium\'s'}, async () => {
      const x = await startXServer();
      const {server, url} = await serveSite(process.env.HMEROLOGIO_SITE);
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-chromium-'));
      const args = [
        '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync',
        `--user-data-dir=${profile}`, '--window-position=0,0', '--window-size=1200,900'
      ];
      if (process.getuid?.() === 0) {
        args.push('--no-sandbox');  // Chromium will not start as root with its sandbox
      }
      const browser = await puppeteer.launch({
        executablePath: chromiumPath(),
        headless: false,
        defaultViewport: null,  // the window's own size, as a user's
        args,
        env: {...process.env, DISPLAY: x.display},
        pipe: true,
      });
      try {
        const [tab] = await browser.pages();
        await tab.goto(url + 'index.html');
        await titleDrawn(tab);
        const atFirst = await textSize(tab);
        // Ctrl and + three times: 110%, 125%, 150%.
        sendKeys(x.display, ['ctrl+plus', 'ctrl+plus', 'ctrl+plus']);
        await tab.waitForFunction(() => devicePixelRatio === 1.5, {timeout: 20000});
        await sleep(500);  // the page hears of the zoom at its next frame
        const zoomed = await textSize(tab);
        assert.ok(zoomed >= 1.4 * atFirst, `at 150% ${zoomed} device px, at 100% ${atFirst}`);

        await tab.evaluateOnNewDocument(loadSpy);
        await tab.reload();
        await titleDrawn(tab);
        assert.equal(await tab.evaluate(() => devicePixelRatio), 1.5, 'the zoom kept');
        assert.equal(
            await tab.evaluate(() => window.__shift), 0, 'the screen zoomed before it showed');
        const reloaded = await textSize(tab);
        assert.ok(
            reloaded >= 1.4 * atFirst,
            `reloaded at 150%: ${reloaded} device px, at 100% ${atFirst}`);
      } finally {
        await browser.close();
        await new Promise((closed) => server.close(closed));
        await x.stop();
        fs.rmSync(profile, {recursive: true, force: true});
      }
    });
