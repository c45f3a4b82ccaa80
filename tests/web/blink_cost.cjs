#!/usr/bin/env node
// What the cursor mark's blink costs at a line entry, a measurement and not a
// test: the processor time of every process of headless Chromium (user and
// system, from /proc) over 10 s, as a share of one core, for a blank page and
// for the month prompt with the blink made in different ways, all in one run
// and in turns, so that a busy machine weighs on each alike (compare the
// ratios, not the figures of different runs), and an animated image, which
// the compositor alone advances, on a blank page. Each way is also split by the
// kind of process (the browser, its renderers, its GPU process, the rest), to
// show where a toggle's cost goes. The same blink on a blank page is the
// floor of any blink that a timer makes. Each figure is the median of the
// rounds: the browser does work of its own now and then (its built-in pages
// collect their garbage about 30 s after it starts), which lands in one.
//   HMEROLOGIO_SITE=build-web/site NODE_PATH=build/tests/web/node_modules \
//     node tests/web/blink_cost.cjs
'use strict';
const fs = require('node:fs');
const {Browser, bareBlink, sleep} = require('./browser.cjs');

const measure_s = 10;
const settle_ms = 1000;
const rounds = 3;
const ticks_per_second = 100;  // USER_HZ, as /proc counts

// What a process of Chromium does, from the --type= of its command line.
function kindOf(pid) {
  try {
    const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    return type ? type[1] : 'browser';
  } catch {
    return 'gone';
  }
}

// The user and system time of a process and each of its descendants, in
// seconds, by process id, with the kind of each.
function treeTimes(root) {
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
  const tree = new Map();
  for (const pending = [root]; pending.length;) {
    const pid = pending.pop();
    if (times.has(pid)) {
      tree.set(pid, {seconds: times.get(pid), kind: kindOf(pid)});
    }
    pending.push(...(children.get(pid) || []));
  }
  return tree;
}

// Style rules added through the style sheet's object model, which the page's
// policy allows, as it does not allow a style element.
const withRules = (...rules) => `(() => {
  const sheet = document.styleSheets[0];
  for (const rule of ${JSON.stringify(rules)}) {
    sheet.insertRule(rule, sheet.cssRules.length);
  }
  return document.querySelector('#screen .cursor').getAnimations().length;
})()`;

// The mark placed in pixels of its own, so that no custom property and no
// calc() is resolved again when its class changes.
const inPixels = `(() => {
  const mark = document.querySelector('#screen .cursor');
  const style = getComputedStyle(mark);
  for (const property of ['left', 'top', 'width', 'height']) {
    mark.style.setProperty(property, style.getPropertyValue(property));
  }
  return mark.getAnimations().length;
})()`;

// The same mark as an animated image on a blank page: two frames of half a
// second, grey and black, which the compositor advances with no script and no
// style; a GIF of 1 by 1 pixel, drawn 10 by 2. (The page's policy takes
// images from its own site only, so this runs on a blank page.)
function animatedMark() {
  // clang-format off
  const frame = (index) => [
    0x21, 0xf9, 4, 0x08, 50, 0, 0, 0,    // half a second, then cleared
    0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0,     // the frame: 1 by 1 at the corner
    2, 2, index ? 0x4c : 0x44, 0x01, 0,  // its one pixel: clear code, colour, end
  ];
  const gif = Buffer.from([
    ...Buffer.from('GIF89a'), 1, 0, 1, 0, 0x80, 0, 0,  // 1 by 1, a table of 2 colours
    0xaa, 0xaa, 0xaa, 0, 0, 0,                         // grey, black
    0x21, 0xff, 0x0b, ...Buffer.from('NETSCAPE2.0'), 3, 1, 0, 0, 0,  // repeated for ever
    ...frame(0), ...frame(1), 0x3b,
  ]);
  // clang-format on
  return `(() => {
    const mark = document.createElement('img');
    mark.src = 'data:image/gif;base64,${gif.toString('base64')}';
    mark.alt = '';
    mark.style.cssText = 'position: absolute; left: 8px; top: 16px; width: 10px; height: 2px; ' +
        'image-rendering: pixelated';
    document.body.style.background = '#000';
    document.body.append(mark);
    return mark.getAnimations().length;
  })()`;
}

const ways = [
  {what: 'a blank page', blank: true},
  {what: 'a blank page with a bare blink', blank: true, setUp: bareBlink},
  {what: 'a blank page with an animated image', blank: true, setUp: animatedMark()},
  {what: 'the page as built'},
  {
    what: 'dark by visibility, no layer of its own',
    setUp: withRules(
        '#screen .cursor { will-change: auto }',
        '#screen .cursor.dark { opacity: 1; visibility: hidden }'),
  },
  {
    what: 'dark by its colour, no layer of its own',
    setUp: withRules(
        '#screen .cursor { will-change: auto }',
        '#screen .cursor.dark { opacity: 1; background: transparent }'),
  },
  {what: 'the mark contained (strict)', setUp: withRules('#screen .cursor { contain: strict }')},
  {
    what: 'the screen and the mark contained',
    setUp: withRules('#screen { contain: strict }', '#screen .cursor { contain: strict }'),
  },
  {what: 'the mark placed in pixels', setUp: inPixels},
  {
    what: 'a CSS animation in place of the class',
    reduced: true,
    setUp: withRules(
        '@keyframes blink { 50% { opacity: 0 } }',
        '#screen .cursor { animation: blink 1s steps(1, end) infinite }'),
    animations: 1,
  },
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
  }
  const animations = way.setUp ? await page.evaluate(way.setUp) : 0;
  if (animations !== (way.animations ?? 0)) {
    throw new Error(`${way.what}: ${animations} animations on the cursor mark`);
  }
  await sleep(settle_ms);
  const before = treeTimes(pid);
  await sleep(measure_s * 1000);
  const byKind = {};
  for (const [child, {seconds, kind}] of treeTimes(pid)) {
    const spent = seconds - (before.get(child)?.seconds ?? 0);
    byKind[kind] = (byKind[kind] ?? 0) + (100 * spent) / measure_s;
  }
  await page.tab.close();
  return byKind;
}

const total = (byKind) => Object.values(byKind).reduce((sum, value) => sum + value, 0);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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
        `% of a core (the median of ${rounds}, every round; the median by kind of process):`);
    const floor = median(results.get(ways[0].what).map(total));
    for (const [what, shares] of results) {
      const totals = shares.map(total);
      const kinds = [...new Set(shares.flatMap(Object.keys))].sort();
      const split =
          kinds.map((kind) => `${kind} ${median(shares.map((s) => s[kind] ?? 0)).toFixed(2)}`);
      console.log(`  ${what.padEnd(40)} ${median(totals).toFixed(2)}% (+${
          (median(totals) - floor).toFixed(2)}; ${
          totals.map((value) => value.toFixed(2)).join(', ')}; ${split.join(', ')})`);
    }
  } finally {
    await browser.close();
  }
})();
