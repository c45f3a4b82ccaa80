#!/usr/bin/env node
// The web edition's figures, a benchmark and not a test (`make bench-web`):
//  - the site's size, each file and the total, compressed with gzip -9;
//  - from navigation to the complete title screen in headless Chromium,
//    over 20 loads with the browser's cache off: the median;
//  - from a "+" keydown to the complete next month view in the page's
//    document, over 200 steps: the median and the 99th percentile.
// Both times are taken in the page itself (performance.now and the key
// event's time stamp), so the DevTools connection adds nothing to them.
//   HMEROLOGIO_SITE=build-web/site node tests/web/bench.cjs
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {Browser} = require('./browser.cjs');

const loads = 20;
const steps = 200;
const navigation_last_row = 'Allos mHnas me <ENTER>';

// Runs in the page before its own scripts: the time at which the title
// screen is complete, and for each "+" the time from its keydown to the
// complete month view, both as the document shows them.
function stamps() {
  const record = {title: null, steps: []};
  window.__bench = record;
  let plus = null;
  document.addEventListener('keydown', (event) => {
    if (event.key === '+') {
      plus = event.timeStamp;
    }
  }, true);
  new MutationObserver(() => {
    const rows = document.querySelectorAll('#screen > span:not(.cursor)');
    const cursor = document.querySelector('#screen .cursor');
    if (rows.length !== 25) {
      return;
    }
    if (record.title === null && cursor && !cursor.hidden &&
        rows[18].textContent.includes('PatHste <ENTER>')) {
      record.title = performance.now();
    }
    if (plus !== null && rows[22].textContent.startsWith('Allos mHnas me <ENTER>')) {
      record.steps.push({ms: performance.now() - plus, month: rows[0].textContent.trimEnd()});
      plus = null;
    }
  }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
}

const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const sorted = (values) => [...values].sort((a, b) => a - b);
// The nearest-rank percentile.
const percentile = (values, p) =>
    sorted(values)[Math.max(0, Math.ceil((p / 100) * values.length) - 1)];

function siteSizes(site) {
  let raw = 0;
  let packed = 0;
  console.log('site, gzip -9:');
  for (const file of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, file));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    packed += gzipped;
    console.log(`  ${file.padEnd(18)} ${kilobytes(gzipped).padStart(9)}  (${
        kilobytes(bytes.length)} as it is)`);
  }
  console.log(
      `  ${'total'.padEnd(18)} ${kilobytes(packed).padStart(9)}  (${kilobytes(raw)} as it is)`);
}

async function loadToTitle(browser) {
  const times = [];
  for (let load = 0; load < loads; ++load) {
    const page = await browser.open('index.html', {before: stamps, cache: false});
    await page.waitUntil(
        async () => (await page.evaluate('window.__bench.title')) !== null, 'the title screen');
    times.push(await page.evaluate('window.__bench.title'));
    await page.tab.close();
  }
  const ms = sorted(times);
  console.log(
      `navigation to the complete title screen, ${loads} loads: median ${
          percentile(ms, 50).toFixed(1)} ms` +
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
  const ms = record.map((step) => step.ms);
  console.log(
      `"+" keydown to the complete next month view, ${steps} steps: median ${
          percentile(ms, 50).toFixed(2)} ms,` +
      ` 99th percentile ${percentile(ms, 99).toFixed(2)} ms (slowest ${
          sorted(ms).at(-1).toFixed(2)})`);
  await page.tab.close();
}

async function main() {
  const site = process.env.HMEROLOGIO_SITE;
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error('HMEROLOGIO_SITE names no site (make web builds build-web/site)');
  }
  siteSizes(site);
  const browser = await Browser.launch();
  try {
    await loadToTitle(browser);
    await plusSteps(browser);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(`bench: ${error.message}`);
  process.exit(1);
});
