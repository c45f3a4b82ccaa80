#!/usr/bin/env node
// The web edition's figures, a benchmark and not a test (`make bench-web`):
//  - what one visit transfers: each file of the site that is fetched over
//    http and the total, compressed with gzip -9 (the WebAssembly's copy for
//    a page opened from disk apart); and what tools/serve-site sent on a first
//    visit and on a repeat visit (headers included, the worker's requests too);
//  - from navigation to the complete title screen in headless Chromium,
//    over 20 loads with the browser's cache off: the median, also with the
//    processor slowed down 4 times (DevTools' CPU throttling);
//  - from a "+" keydown to the complete next month view in the page's
//    document, its rows drawn and the screen reader's live region given its
//    new sentence, over 200 steps: the median and the 99th percentile;
//  - the processor time of every process of the browser, by the kernel's
//    counts (user and system time in /proc), over 10 s idle on a blank page,
//    on a blank page with the cursor mark's blink alone, at the title, at a
//    line entry and at the month view, as a share of a core
//    (the median of 3 rounds that take turns);
//  - Lighthouse's scores of both pages on desktop and on mobile, the median
//    of 3 runs, when HMEROLOGIO_LIGHTHOUSE_MODULES names its node_modules
//    (make bench-web).
// The times are taken in the page itself (performance.now and the key
// event's time stamp), so the DevTools connection adds nothing to them.
//   HMEROLOGIO_SITE=build-web/site node tests/web/bench.cjs
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const {pathToFileURL} = require('node:url');
const zlib = require('node:zlib');
const {Browser, bareBlink, chromiumPath, sleep} = require('./browser.cjs');
const {serveSite} = require('../../tools/serve-site');

const loads = 20;
const quiet_ms = 1000;
const cpu_slowdown = 4;
const lighthouse_runs = 3;
const lighthouse_categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const steps = 200;
const navigation_last_row = 'Allos mHnas me <ENTER>';
const idle_seconds = 10;
const idle_rounds = 3;
const settle_ms = 1000;
const worker_wait_ms = 5000;

// Runs in the page before its own scripts: the time at which the title
// screen is complete, and for each "+" the time from its keydown to the
// complete month view, both as the document shows them: once its rows show
// the next month, and once the live region (#spoken) has been given its
// sentence since the key too, which the page writes after the rows.
function stamps() {
  const record = {title: null, steps: []};
  window.__bench = record;
  const headingRow = 0;
  let plus = null;  // the key's time, the month it left, and when the rows showed the next
  document.addEventListener('keydown', (event) => {
    if (event.key === '+') {
      const rows = document.querySelectorAll('#screen > span:not(.cursor)');
      plus = {at: event.timeStamp, left: rows[headingRow].textContent, rowsMs: null, spoken: false};
    }
  }, true);
  new MutationObserver((changes) => {
    const rows = document.querySelectorAll('#screen > span:not(.cursor)');
    const cursor = document.querySelector('#screen .cursor');
    const spoken = document.getElementById('spoken');
    if (rows.length !== 25) {
      return;
    }
    if (record.title === null && cursor && !cursor.hidden &&
        rows[18].textContent.includes('PatHste <ENTER>')) {
      record.title = performance.now();
    }
    if (plus === null) {
      return;
    }
    if (plus.rowsMs === null && rows[headingRow].textContent !== plus.left &&
        rows[22].textContent.startsWith('Allos mHnas me <ENTER>')) {
      plus.rowsMs = performance.now() - plus.at;
    }
    plus.spoken = plus.spoken || changes.some((change) => spoken.contains(change.target));
    if (plus.rowsMs !== null && plus.spoken) {
      record.steps.push({
        ms: performance.now() - plus.at,
        rowsMs: plus.rowsMs,
        month: rows[headingRow].textContent.trimEnd(),
        spoken: spoken.textContent
      });
      plus = null;
    }
  }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
}

const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const sorted = (values) => [...values].sort((a, b) => a - b);
// The nearest-rank percentile.
const percentile = (values, p) =>
    sorted(values)[Math.max(0, Math.ceil((p / 100) * values.length) - 1)];
const median = (values) => percentile(values, 50);

// Every file below the site's folder, as paths relative to it.
function siteFiles(site, folder = '') {
  return fs.readdirSync(path.join(site, folder), {withFileTypes: true})
      .flatMap(
          (entry) => entry.isDirectory() ? siteFiles(site, path.join(folder, entry.name)) :
                                           [path.join(folder, entry.name)])
      .sort();
}

// The site's one file that no visit over http fetches.
const diskOnly = 'hmerologio-wasm.js';

function siteSizes(site) {
  let raw = 0;
  let packed = 0;
  const line = (file, bytes) => {
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    console.log(`  ${file.padEnd(24)} ${kilobytes(gzipped).padStart(9)}  (${
        kilobytes(bytes.length)} as it is)`);
    return gzipped;
  };
  console.log('what one visit transfers, every file fetched over http under gzip -9:');
  for (const file of siteFiles(site).filter((name) => name !== diskOnly)) {
    const bytes = fs.readFileSync(path.join(site, file));
    raw += bytes.length;
    packed += line(file, bytes);
  }
  console.log(
      `  ${'total'.padEnd(24)} ${kilobytes(packed).padStart(9)}  (${kilobytes(raw)} as it is)`);
  console.log('and the file only a page opened from disk reads:');
  line(diskOnly, fs.readFileSync(path.join(site, diskOnly)));
}

async function waitForTitle(page) {
  await page.waitUntil(
      async () => (await page.evaluate('window.__bench.title')) !== null, 'the title screen');
}

// What the site's server sends, headers included, to the page and to its
// service worker alike: the bytes written on every connection, the requests,
// and a wait until no request has come for a while.
function serverTraffic(server) {
  const sockets = new Set();
  let requests = 0;
  let lastRequest = Date.now();
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', () => {
    requests += 1;
    lastRequest = Date.now();
  });
  return {
    sent: () =>
        ({bytes: [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0), requests}),
    quiet: async (ms) => {
      while (Date.now() - lastRequest < ms) {
        await sleep(50);
      }
    },
  };
}

// What one visit costs the server: a first visit with an empty cache, and a
// reload, each counted until the server has had no request for a second.
async function visitTransfers(browser) {
  const traffic = serverTraffic(browser.server);
  const visit = async (load) => {
    const before = traffic.sent();
    await load();
    await traffic.quiet(quiet_ms);
    const after = traffic.sent();
    return `${kilobytes(after.bytes - before.bytes)} in ${
        after.requests - before.requests} requests`;
  };
  let page = null;
  const first = await visit(async () => {
    page = await browser.open('index.html', {before: stamps});
    await waitForTitle(page);
  });
  const repeat = await visit(async () => {
    await page.tab.reload();
    await waitForTitle(page);
  });
  console.log(
      `sent by tools/serve-site, headers included, to the page and its worker: first visit ${
          first}, repeat visit ${repeat}`);
  await page.tab.close();
}

async function loadToTitle(browser, slowdown = 1) {
  const throttle = (page) => page.cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  const times = [];
  for (let load = 0; load < loads; ++load) {
    const page = await browser.open(
        'index.html', {before: stamps, cache: false, beforeLoad: slowdown > 1 ? throttle : null});
    await waitForTitle(page);
    times.push(await page.evaluate('window.__bench.title'));
    await page.tab.close();
  }
  const ms = sorted(times);
  console.log(
      `navigation to the complete title screen${slowdown > 1 ? `, CPU ${slowdown}x slower` : ''}, ${
          loads} loads: median ${percentile(ms, 50).toFixed(1)} ms` +
      ` (fastest ${ms[0].toFixed(1)}, slowest ${ms.at(-1).toFixed(1)})`);
}

async function plusSteps(browser) {
  const page = await browser.open('index.html', {before: stamps});
  await page.openMonth('1', '1000');
  await page.waitForText(navigation_last_row, 'the month view of January 1000');
  for (let step = 1; step <= steps; ++step) {
    await page.type('+');
    await page.waitUntil(
        async () => (await page.evaluate('window.__bench.steps.length')) >= step,
        `the month view after step ${step}`);
  }
  const record = await page.evaluate('window.__bench.steps');
  const months = new Set(record.map((step) => step.month));
  if (months.size !== steps) {
    throw new Error(`${steps} steps showed ${months.size} different months`);
  }
  // The sentence of each step names the month it shows (its heading's first word).
  const unsaid = record.find((step) => !step.spoken.includes(step.month.trim().split(/\s+/)[0]));
  if (unsaid) {
    throw new Error(`the live region did not name ${unsaid.month}: "${unsaid.spoken}"`);
  }
  const spread = (ms) => `median ${percentile(ms, 50).toFixed(2)} ms, 99th percentile ${
      percentile(ms, 99).toFixed(2)} ms (slowest ${sorted(ms).at(-1).toFixed(2)})`;
  console.log(`"+" keydown to the next month view, its rows drawn and the live region's sentence, ${
      steps} steps: ${spread(record.map((step) => step.ms))}; its rows alone: ${
      spread(record.map((step) => step.rowsMs))}`);
  await page.tab.close();
}

// The processor time the browser spends on a page that waits for a key, by
// the kernel's counts: user and system time of the browser's process and
// every process below it (renderers, GPU, utility), over idle_seconds after
// the page has settled, as a share of one core. A blank page in the same
// browser is the floor, and the same blink as the cursor mark's on a blank
// page is what any blink costs; then the title and a line entry (the month
// prompt), where the cursor mark blinks, and the month view (where it is
// hidden).
// The blank page and the screens take turns for idle_rounds rounds and each
// figure is the median: the browser does work of its own now and then (its
// built-in pages collect their garbage about 30 s after it starts), which
// would otherwise land on whichever screen was being measured.
async function idleProcessorUse() {
  // A browser of its own, with no renderer left over from other measurements.
  const browser = await Browser.launch();
  try {
    await idleAtScreens(browser);
  } finally {
    await browser.close();
  }
}

const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));

// Each process below `root` (itself included) with its user and system time in seconds.
function processTreeTimes(root) {
  const stats = new Map();
  for (const name of fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      // The fields after the command's name, which is in parentheses and may hold blanks.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(name), {
        parent: Number(fields[1]),
        seconds: (Number(fields[11]) + Number(fields[12])) / clockTicks
      });
    } catch {
      // the process ended while the list was read
    }
  }
  const times = new Map();
  const visit = (pid) => {
    times.set(pid, stats.get(pid).seconds);
    for (const [child, {parent}] of stats) {
      if (parent === pid) {
        visit(child);
      }
    }
  };
  if (stats.has(root)) {
    visit(root);
  }
  return times;
}

// The processor time the browser's processes spent over `seconds`; a
// process that came meanwhile counts from its start, one that ended is lost.
async function browserProcessorTime(root, seconds) {
  const before = processTreeTimes(root);
  await sleep(seconds * 1000);
  let spent = 0;
  for (const [pid, time] of processTreeTimes(root)) {
    spent += time - (before.get(pid) ?? 0);
  }
  return spent;
}

async function idleAtScreens(browser) {
  const root = browser.browser.process().pid;
  const share = (seconds) => (100 * seconds) / idle_seconds;
  const measure = async () => {
    await sleep(settle_ms);
    return share(await browserProcessorTime(root, idle_seconds));
  };
  const blank = 'a blank page';
  const blinking = 'the same blink on a blank page';
  const title = 'the title';
  const lineEntry = 'a line entry (the month prompt)';
  const monthView = 'the month view';
  const shares =
      new Map([blank, blinking, title, lineEntry, monthView].map((where) => [where, []]));
  const measureAt = async (where) => shares.get(where).push(await measure());
  for (let round = 0; round < idle_rounds; ++round) {
    const blankTab = await browser.browser.newPage();
    await blankTab.goto('about:blank');
    await measureAt(blank);
    await blankTab.close();
    const blinkTab = await browser.browser.newPage();
    await blinkTab.goto('about:blank');
    await blinkTab.evaluate(bareBlink);
    await measureAt(blinking);
    await blinkTab.close();

    const page = await browser.open('index.html');
    await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
    // The start is over once the offline worker is active: its install, which
    // fetches the site again on a first visit, is no part of an idle page. A
    // browser that keeps no worker is given a few seconds instead.
    await page.evaluate(`Promise.race([navigator.serviceWorker.ready,
        new Promise((done) => setTimeout(done, ${worker_wait_ms}))]).then(() => true)`);
    await measureAt(title);
    await page.press('Enter');
    await page.waitForLineEntryAt(21, 27, 'the month prompt');
    await measureAt(lineEntry);
    await page.typeLine('10');
    await page.waitForLineEntryAt(22, 27, 'the year prompt');
    await page.typeLine('1582');
    await page.waitForText(navigation_last_row, 'the month view of October 1582');
    await measureAt(monthView);
    await page.tab.close();
  }

  const floor = median(shares.get(blank));
  const rounds = (values) => values.map((value) => value.toFixed(2)).join(', ');
  console.log(`idle ${idle_seconds} s, every browser process by /proc, of one core, the median of ${
      idle_rounds} rounds in turn (each round): a blank page ${floor.toFixed(2)}% (${
      rounds(shares.get(blank))})`);
  for (const [where, values] of [...shares].slice(1)) {
    console.log(`  ${where.padEnd(32)} ${median(values).toFixed(2)}% (${
        (median(values) - floor).toFixed(2)} above the blank page; ${rounds(values)})`);
  }
}

// Lighthouse and chrome-launcher, which are ES modules, from their node_modules.
async function importLighthouse(modules) {
  const load = (file) => import(pathToFileURL(path.join(modules, file)).href);
  const {default: lighthouse, desktopConfig} = await load('lighthouse/core/index.js');
  const {version} = JSON.parse(fs.readFileSync(path.join(modules, 'lighthouse/package.json')));
  const launcher = await load('chrome-launcher/dist/index.js');
  return {lighthouse, desktopConfig, version, launcher};
}

// Each category's score (0 to 100) and a few of the measures behind
// performance, the median of the runs; a run that failed shows as its error.
// The scored audits that any run did not pass, which cost a category its 100.
function shortfalls(reports) {
  const failing = new Set();
  for (const report of reports) {
    for (const category of lighthouse_categories) {
      for (const {id, weight} of report.categories[category].auditRefs) {
        const {score} = report.audits[id];
        if (weight > 0 && score !== null && score < 1) {
          failing.add(id);
        }
      }
    }
  }
  return failing.size ? ` (not passed: ${[...failing].sort().join(', ')})` : '';
}

function lighthouseSummary(reports) {
  const failed = reports.find((report) => report.runtimeError);
  if (failed) {
    return `failed: ${failed.runtimeError.message}`;
  }
  const scores = lighthouse_categories.map((category) => {
    const {title} = reports[0].categories[category];
    return `${title} ${median(reports.map((r) => Math.round(r.categories[category].score * 100)))}`;
  });
  const measure = (audit) => median(reports.map((r) => r.audits[audit].numericValue));
  return `${scores.join(', ')}${shortfalls(reports)}; FCP ${
             (measure('first-contentful-paint') / 1000).toFixed(2)} s, ` +
      `LCP ${(measure('largest-contentful-paint') / 1000).toFixed(2)} s, TBT ${
             measure('total-blocking-time').toFixed(0)} ms, CLS ${
             measure('cumulative-layout-shift').toFixed(3)}`;
}

// Lighthouse against the system's Chromium, on desktop and on mobile.
async function lighthouseScores(modules, site) {
  const {lighthouse, desktopConfig, version, launcher} = await importLighthouse(modules);
  const {server, url} = await serveSite(site);
  const chromeFlags = ['--headless', '--disable-gpu', '--disable-background-networking'];
  if (process.getuid?.() === 0) {
    chromeFlags.push('--no-sandbox');  // Chromium will not start as root with its sandbox
  }
  const chrome = await launcher.launch(
      {chromePath: process.env.CHROME_PATH || chromiumPath(), chromeFlags, logLevel: 'silent'});
  try {
    for (const file of ['index.html', 'greek.html']) {
      for (const [formFactor, config] of [['desktop', desktopConfig], ['mobile', undefined]]) {
        const reports = [];
        for (let run = 0; run < lighthouse_runs; ++run) {
          const flags = {
            port: chrome.port,
            logLevel: 'error',
            output: 'json',
            onlyCategories: lighthouse_categories
          };
          reports.push((await lighthouse(url + file, flags, config)).lhr);
        }
        console.log(`Lighthouse ${version}, ${file}, ${formFactor}, median of ${lighthouse_runs}: ${
            lighthouseSummary(reports)}`);
      }
    }
  } finally {
    chrome.kill();
    await new Promise((resolve) => server.close(resolve));
  }
}

async function main() {
  const site = process.env.HMEROLOGIO_SITE;
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error('HMEROLOGIO_SITE names no site (make web builds build-web/site)');
  }
  siteSizes(site);
  const browser = await Browser.launch();
  try {
    await visitTransfers(browser);
    await loadToTitle(browser);
    await loadToTitle(browser, cpu_slowdown);
    await plusSteps(browser);
  } finally {
    await browser.close();
  }
  await idleProcessorUse();
  const lighthouseModules = process.env.HMEROLOGIO_LIGHTHOUSE_MODULES;
  if (lighthouseModules) {
    await lighthouseScores(lighthouseModules, site);
  }
}

main().catch((error) => {
  console.error(`bench: ${error.message}`);
  process.exit(1);
});
