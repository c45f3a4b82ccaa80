#!/usr/bin/env node
// What the cursor mark's blink costs at a line entry, a measurement and not a
// test: the processor time of every process of headless Chromium (user and
// system, from /proc) over 10 s, as a share of one core, for a blank page and
// for the month prompt with the blink made in different ways:
//  - the page as built (without a finger the hidden field is read-only: no caret);
//  - the hidden field editable, so that its own caret blinks besides;
//  - a CSS animation of the mark's opacity (which the compositor can run alone)
//    in place of the page's class toggled twice a second;
//  - no blink at all.
//   HMEROLOGIO_SITE=build-web/site NODE_PATH=build/tests/web/node_modules \
//     node tests/web/blink_cost.cjs
'use strict';
const fs = require('node:fs');
const {Browser, sleep} = require('./browser.cjs');

const measure_s = 10;
const settle_ms = 1000;
const rounds = 3;
const ticks_per_second = 100;  // USER_HZ, as /proc counts

// The user and system time of a process and all its descendants, in seconds.
function treeTime(root) {
  const children = new Map();
  const times = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      times.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks_per_second);
      children.set(parent, [...(children.get(parent) || []), Number(name)]);
    } catch {
      // the process ended while the list was read
    }
  }
  let total = 0;
  for (const pending = [root]; pending.length;) {
    const pid = pending.pop();
    total += times.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// The CSS animation: the mark dark for half of each second, as the class
// makes it (a rule added through the style sheet's object model, which the
// page's policy allows, as it does not allow a style element).
const animated = `(() => {
  const sheet = document.styleSheets[0];
  sheet.insertRule('@keyframes blink { 50% { opacity: 0 } }', sheet.cssRules.length);
  sheet.insertRule('#screen .cursor { animation: blink 1s steps(1, end) infinite }',
      sheet.cssRules.length);
  return document.querySelector('#screen .cursor').getAnimations().length;
})()`;

const ways = [
  {what: 'a blank page', blank: true},
  {what: 'the page as built'},
  {
    what: 'its hidden field editable',
    setUp: `document.getElementById('keyboard').readOnly = false`
  },
  {what: 'a CSS animation in place of the class', reduced: true, setUp: animated, animations: 1},
  {what: 'no blink', reduced: true},
];

async function share(browser, way) {
  const pid = browser.browser.process().pid;
  const page = await browser.newPage();
  if (way.reduced) {
    // The page's own blink stops where motion is to be reduced; a style sheet
    // added in the page does not ask.
    await page.tab.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  }
  if (way.blank) {
    await page.tab.goto('about:blank');
  } else {
    await page.tab.goto(browser.url + 'index.html');
    await page.reachMonthPrompt();
    const animations = way.setUp ? await page.evaluate(way.setUp) : undefined;
    if (way.animations !== undefined && animations !== way.animations) {
      throw new Error(`${way.what}: ${animations} animations on the cursor mark`);
    }
  }
  await sleep(settle_ms);
  const before = treeTime(pid);
  await sleep(measure_s * 1000);
  const used = treeTime(pid) - before;
  await page.tab.close();
  return (100 * used) / measure_s;
}

(async () => {
  const browser = await Browser.launch();
  try {
    const results = new Map(ways.map((way) => [way.what, []]));
    for (let round = 0; round < rounds; ++round) {
      for (const way of ways) {
        results.get(way.what).push(await share(browser, way));
      }
    }
    console.log(
        `Processor time of all of Chromium's processes over ${measure_s} s, ` +
        `% of a core (the median of ${rounds}; every round):`);
    for (const [what, shares] of results) {
      const sorted = [...shares].sort((a, b) => a - b);
      console.log(`  ${what.padEnd(40)} ${sorted[Math.floor(rounds / 2)].toFixed(2)}%  (${
          shares.map((value) => value.toFixed(2)).join(', ')})`);
    }
  } finally {
    await browser.close();
  }
})();
