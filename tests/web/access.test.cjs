// The page for a screen reader and for the keyboard alone: its language, its
// heading and the screen's name (what a reader finds there and hears after a
// key is in reader.test.cjs); keys for the program only while its screen has
// the focus, with Esc and Tab as the way out; the focus on "start again" after
// the end; and axe-core's rules.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const {test} = require('node:test');
const {golden, phoneSideways, withBrowser} = require('./browser.cjs');

const browser = withBrowser();

const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const pages = [
  {file: 'index.html', lang: 'el-Latn', screen: 'OuOnh toy hmerologIoy'},
  {file: 'greek.html', lang: 'el', screen: 'Οθόνη του ημερολογίου'},
];

for (const {file, lang, screen} of pages) {
  test(`${file}: lang="${lang}", a description, one h1, a named screen`, async () => {
    const page = await browser().open(file);
    await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
    const seen = await page.evaluate(`(() => {
      const screen = document.getElementById('screen');
      return {lang: document.documentElement.lang,
        description: document.querySelector('meta[name="description"]').content,
        headings: document.querySelectorAll('h1').length,
        title: document.querySelector('h1').textContent === document.title,
        role: screen.getAttribute('role'), name: screen.getAttribute('aria-label')};
    })()`);
    assert.equal(seen.lang, lang);
    assert.ok(seen.description.length > 40, `a description: ${seen.description}`);
    assert.equal(seen.headings, 1);
    assert.ok(seen.title, 'the heading is the page\'s title');
    assert.equal(seen.role, 'region');
    assert.equal(seen.name, screen);
    await page.tab.close();
  });
}

const focused = (page) =>
    page.evaluate(`document.activeElement.id || document.activeElement.tagName.toLowerCase()`);
const focus = (page, selector) =>
    page.evaluate(`document.querySelector(${JSON.stringify(selector)}).focus()`);

// Where the focus goes from one place with a key or two, and how many of the
// keys the program had (at the month view each beeps); the screen stays as it was.
const focusMoves = [
  {from: '#lettering a', keys: [['Tab', ['shift']]], to: 'break', reached: 0},
  {from: '#break', keys: [['Tab']], to: 'a', reached: 0},
  {from: '#keyboard', keys: [['Tab']], to: 'keyboard', reached: 1},
  {from: '#keyboard', keys: [['Escape'], ['Tab']], to: 'break', reached: 1},
  {from: '#keyboard', keys: [['Escape'], ['Shift'], ['Tab', ['shift']]], to: 'body', reached: 1},
];
for (const {from, keys, to, reached} of focusMoves) {
  const named =
      keys.map(
              ([
                key, modifiers = []
              ]) => [...modifiers.map((name) => name[0].toUpperCase() + name.slice(1)), key]
                        .join('+'))
          .join(' ');
  test(`${named} from ${from} takes the focus to ${to}`, async () => {
    const page = await browser().open();
    await page.openMonth('10', '1582');
    await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
    const tones = (await page.tones()).length;
    await focus(page, from);
    for (const [key, modifiers = []] of keys) {
      await page.press(key, modifiers);
    }
    await page.evaluate('new Promise((later) => setTimeout(later, 50))');
    assert.equal(await focused(page), to);
    assert.equal(await page.screen(), golden.october_1582_view);
    assert.equal((await page.tones()).length - tones, reached, 'the keys the program had');
    await page.tab.close();
  });
}

test('a paste reaches the program only while its screen has the focus', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await focus(page, '#lettering a');
  await page.paste('12');
  await page.evaluate('new Promise((later) => setTimeout(later, 50))');
  assert.equal(await page.screen(), golden.history_with_month_prompt);
  await focus(page, '#keyboard');
  await page.paste('12');
  await page.waitForLineEntryAt(21, 29, 'the echo of the paste');
  await page.tab.close();
});

test('the screen shows where the focus is', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  const outline = () =>
      page.evaluate(`getComputedStyle(document.getElementById('screen')).outlineStyle`);
  assert.equal(await focused(page), 'keyboard', 'the screen has the focus when the page loads');
  assert.equal(await outline(), 'solid');
  await focus(page, '#lettering a');
  assert.equal(await outline(), 'none');
  await page.tab.close();
});

test('after the end the focus is on "start again", and Enter starts again', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await page.pressBreak();
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  assert.equal(await focused(page), 'again');
  assert.equal(
      await page.evaluate(`document.getElementById('spoken').textContent`),
      'To prOgramma termatIsthke.');
  await page.press('Enter');
  await page.waitForLineEntryAt(19, 54, 'the title screen again');
  assert.equal(await page.screen(), golden.title_screen);
  assert.equal(await focused(page), 'keyboard');
  await page.tab.close();
});

test('the help line names the way out of the screen and when the break acts', async () => {
  for (const [file, help] of [
           ['index.html', /Ctrl\+\\.*Break.*epOmeno plHktro.*Esc kai metA Tab/s], [
             'greek.html',
             /Ctrl\+\\.*Break.*επόμενο πλήκτρο.*Esc και μετά Tab/s
           ]]) {
    const page = await browser().open(file);
    assert.match(await page.evaluate(`document.getElementById('help').textContent`), help);
    await page.tab.close();
  }
});

// axe-core's rules on the page as it stands, with the violations named.
async function axeViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(`axe.run(document).then((result) =>
      result.violations.map((rule) => rule.id + ': ' + rule.nodes.map((node) => node.target).join(' ')))`);
  return violations;
}

test(
    'axe-core finds no violation on the title, a month view, after the end, nor on a phone',
    async () => {
      for (const viewport of [undefined, phoneSideways]) {
        const page = await browser().open('index.html', viewport ? {viewport} : {});
        await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
        assert.deepEqual(await axeViolations(page), [], 'at the title');
        await page.press('Enter');
        await page.waitForLineEntryAt(21, 27, 'the month prompt');
        await page.typeLine('10');
        await page.waitForLineEntryAt(22, 27, 'the year prompt');
        await page.typeLine('1582');
        await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
        assert.deepEqual(await axeViolations(page), [], 'at the month view');
        await page.pressBreak();
        await page.type('+');
        await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
        assert.deepEqual(await axeViolations(page), [], 'after the end');
        await page.tab.close();
      }
    });
