// What a screen reader finds on the page, read from Chromium's own
// accessibility tree: the month grids as tables whose column headers are the
// weekdays, the history screen's columns one after the other, no separator
// read as hyphens, none of the visible rows; and, in Firefox too, the view the
// page builds for it and what the live region says after a key.
'use strict';
const assert = require('node:assert/strict');
const {test} = require('node:test');
const {golden, inFirefox, withBrowser} = require('./browser.cjs');

const browser = withBrowser();
const chromiumOnly = {
  skip: inFirefox && 'the accessibility tree comes through Chromium\'s DevTools protocol'
};

// The accessibility tree as a screen reader walks it: the nodes it is given
// (ignored ones left out, their children taken in their place), in order.
async function readerTree(page) {
  const {nodes} = await page.cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const children = (node) => (node.childIds || []).flatMap((id) => {
    const child = byId.get(id);
    if (!child) {
      return [];
    }
    return child.ignored ? children(child) : [child];
  });
  const role = (node) => node.role && node.role.value;
  const name = (node) => (node.name ? node.name.value : '');
  const below = (node) => children(node).flatMap((child) => [child, ...below(child)]);
  const root = nodes.find((node) => !node.parentId);
  return {all: [root, ...below(root)], children, role, name, below};
}

// A table's caption, its column headers, and the header above each cell's text.
function readTable(tree, table) {
  const rows = tree.below(table).filter((node) => tree.role(node) === 'row');
  const headers = rows.flatMap((row) => tree.children(row))
                      .filter((cell) => tree.role(cell) === 'columnheader')
                      .map(tree.name);
  const cellRows =
      rows.map((row) => tree.children(row).filter((cell) => tree.role(cell) === 'cell'))
          .filter((cells) => cells.length);
  const headerOver = (text) => {
    for (const cells of cellRows) {
      const index = cells.findIndex((cell) => tree.name(cell) === text);
      if (index >= 0) {
        return headers[index];
      }
    }
    return null;
  };
  return {
    name: tree.name(table),
    headers,
    cells: cellRows.map((cells) => cells.map(tree.name)),
    headerOver
  };
}

const tablesOf = (tree) =>
    tree.all.filter((node) => tree.role(node) === 'table').map((table) => readTable(tree, table));

// Whatever the tree gives a reader to say: names and text.
const spokenTexts = (tree) => tree.all.map(tree.name).filter((text) => text);

function assertNothingReadAsLines(tree, where) {
  for (const text of spokenTexts(tree)) {
    assert.doesNotMatch(text, /--/, `${where}: no node read as a run of hyphens`);
    assert.doesNotMatch(text, / {2}/, `${where}: no node read as a padded row: ${text}`);
  }
}

const spoken = (page) => page.evaluate(`document.getElementById('spoken').textContent`);

const octoberTables = [
  {
    file: 'index.html',
    screen: 'october_1582_view',
    julian: 'OKTVBRIOS 1582 IOYLIANOY HMEROLOGIOY',
    gregorian: 'OKTVBRIOS 1582 GRHGORIANOY HMEROLOGIOY',
    weekdays: ['Ky', 'De', 'Tr', 'Te', 'Pe', 'Pa', 'Sa'],
  },
  {
    file: 'greek.html',
    screen: 'greek_october_1582_view',
    julian: 'ΟΚΤΩΒΡΙΟΣ 1582 ΙΟΥΛΙΑΝΟΥ ΗΜΕΡΟΛΟΓΙΟΥ',
    gregorian: 'ΟΚΤΩΒΡΙΟΣ 1582 ΓΡΗΓΟΡΙΑΝΟΥ ΗΜΕΡΟΛΟΓΙΟΥ',
    weekdays: ['Κυ', 'Δε', 'Τρ', 'Τε', 'Πε', 'Πα', 'Σα'],
  },
];
for (const {file, screen, julian, gregorian, weekdays} of octoberTables) {
  test(
      `${file}: October 1582 reads as two tables of the weekdays, the reform's days under theirs`,
      chromiumOnly, async () => {
        const page = await browser().open(file);
        await page.openMonth('10', '1582');
        await page.waitForScreen(golden[screen], 'the month view of October 1582');
        await page.waitUntil(
            async () => tablesOf(await readerTree(page)).length === 2,
            'two tables in the accessibility tree');
        const tree = await readerTree(page);
        const tables = tablesOf(tree);
        assert.deepEqual(tables.map((table) => table.name), [julian, gregorian]);
        for (const table of tables) {
          assert.deepEqual(table.headers, weekdays, `${table.name}: seven column headers`);
        }
        assert.equal(tables[0].headerOver('4'), weekdays[4], 'Thursday 4 October, Julian');
        assert.equal(tables[0].headerOver('5'), weekdays[5]);
        assert.equal(tables[1].headerOver('4'), weekdays[4]);
        assert.equal(tables[1].headerOver('15'), weekdays[5], 'Friday 15 October, Gregorian');
        assert.equal(tables[1].headerOver('5'), null, 'the days the reform removed');
        assert.deepEqual(tables[0].cells.at(-1), ['28', '29', '30', '31', '', '', '']);
        assertNothingReadAsLines(tree, 'October 1582');
        await page.tab.close();
      });
}

test(
    'the history screen reads its heading, then each block\'s text before its month', chromiumOnly,
    async () => {
      const page = await browser().open();
      await page.reachMonthPrompt();
      await page.waitUntil(
          async () => tablesOf(await readerTree(page)).length === 3,
          'three tables in the accessibility tree');
      const tree = await readerTree(page);
      const screen = tree.all.find(
          (node) => tree.role(node) === 'region' && tree.name(node) === 'OuOnh toy hmerologIoy');
      // The screen's parts in reading order: headings, paragraphs, tables.
      const parts =
          tree.below(screen)
              .filter((node) => ['heading', 'paragraph', 'table'].includes(tree.role(node)))
              .map((node) => {
                const text = tree.role(node) === 'paragraph' ?
                    tree.below(node)
                        .filter((child) => tree.role(child) === 'StaticText')
                        .map(tree.name)
                        .join('') :
                    tree.name(node);
                return `${tree.role(node)}: ${text}`;
              });
      assert.deepEqual(parts, [
        'heading: VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4',
        'paragraph: H GrhgorianH metarrYumish Egine to Etos 1582 me ton ejHs trOpo: h epomEnh ths ' +
            '4hs OktvbrIoy onomAsuhke 15h OktvbrIoy. O mHnas OktVbrios toy 1582 loipOn perieIxe 21 ' +
            'hmEres. To hmerolOgio toy mHna faInetai dejiA.',
        'table: OKTvBRIOS 1582',
        'paragraph: To GrhgorianO hmerolOgio eisHxuh sthn EllhnikH PoliteIa to FebroyArio toy 1923 ' +
            'vs ejhs: H epomEnh ths 15hs FebroyarIoy onomAsuhke 1h MartIoy. O mHnas aytOs loipOn ' +
            'perieIxe 15 hmEres.',
        'table: FEBROYaRIOS 1923',
        'paragraph: Sthn EkklhsIa ths EllAdas to GrhgorianO hmerolOgio eisHxuh to Martio toy 1924: ' +
            'h epomEnh ths 9hs MartIoy onomAsuhke 23h MartIoy. O mHnas aytOs loipOn perieIxe 18 ' +
            'hmEres. To hmerolOgio aytoY toy mHna faInetai dejiA.',
        'table: MaRTIOS 1924',
        'paragraph: DVse to mHna [ 1 , 12 ]',
      ]);
      const tables = tablesOf(tree);
      assert.equal(tables[0].headerOver('15'), 'Pa');
      assert.deepEqual(
          tables[1].cells.at(-1), ['12', '13', '14', '15', '', '', ''],
          'the days that never were are blank cells');
      assertNothingReadAsLines(tree, 'the history screen');
      await page.tab.close();
    });

// The view as the page holds it, in any browser: the rows hidden from a
// reader, the view in their place, the tables in it.
test('the screen\'s view holds the month view\'s tables in place of its rows', async () => {
  const page = await browser().open();
  await page.openMonth('10', '1582');
  await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
  await page.waitUntil(
      async () => (await page.evaluate(`document.querySelectorAll('#reader table').length`)) === 2,
      'two tables in the view');
  const view = await page.evaluate(`(() => {
    const screen = document.getElementById('screen');
    const cells = (row) => [...row.cells].map((cell) => cell.textContent);
    return {
      owned: screen.getAttribute('aria-owns'),
      hiddenRows: [...screen.children].filter((row) => row.getAttribute('aria-hidden') === 'true').length,
      outsideTheScreen: !screen.contains(document.getElementById('reader')),
      tables: [...document.querySelectorAll('#reader table')].map((table) => ({
        caption: table.caption.textContent,
        headers: cells(table.tHead.rows[0]),
        scopes: [...table.tHead.rows[0].cells].map((cell) => cell.scope),
        rows: [...table.tBodies[0].rows].map(cells),
      })),
      texts: [...document.querySelectorAll('#reader > :not(table)')].map((part) => part.textContent),
    };
  })()`);
  assert.equal(view.owned, 'reader');
  assert.equal(view.hiddenRows, 25);
  assert.ok(view.outsideTheScreen, 'a selection of the screen\'s text never takes the view in');
  assert.deepEqual(
      view.tables.map((table) => table.caption),
      ['OKTVBRIOS 1582 IOYLIANOY HMEROLOGIOY', 'OKTVBRIOS 1582 GRHGORIANOY HMEROLOGIOY']);
  for (const table of view.tables) {
    assert.deepEqual(table.headers, ['Ky', 'De', 'Tr', 'Te', 'Pe', 'Pa', 'Sa']);
    assert.deepEqual(table.scopes, Array(7).fill('col'));
  }
  assert.deepEqual(view.tables[0].rows[0], ['', '1', '2', '3', '4', '5', '6']);
  assert.deepEqual(view.tables[1].rows[0], ['', '1', '2', '3', '4', '15', '16']);
  assert.deepEqual(view.texts, [
    'HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10',
    'EpOmenos mHnas me +\nProhgoYmenos me -\nAllos mHnas me <ENTER>',
  ]);
  await page.tab.close();
});

// Typing changes the prompt's paragraph alone: the tables and the text a
// reader may be in stay the very same elements.
test('a key that changes one region changes only its part of the view', async () => {
  const page = await browser().open();
  await page.reachMonthPrompt();
  await page.waitUntil(
      async () => (await page.evaluate(`document.querySelectorAll('#reader table').length`)) === 3,
      'the history screen\'s tables in the view');
  await page.evaluate(`(() => {
    window.__viewChanges = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of [...change.removedNodes, ...change.addedNodes]) {
          window.__viewChanges.push(node.tagName + ': ' + node.textContent);
        }
      }
    }).observe(document.getElementById('reader'), {childList: true});
  })()`);
  await page.type('1');
  await page.waitForLineEntryAt(21, 28, 'the echo of 1');
  await page.waitUntil(async () => (await spoken(page)).endsWith(' 1'), 'the echo said');
  assert.deepEqual(
      await page.evaluate('window.__viewChanges'),
      ['P: DVse to mHna [ 1 , 12 ]', 'P: DVse to mHna [ 1 , 12 ] 1']);
  await page.tab.close();
});

const titleSentence = 'TO ELLHNIKo ALFaBHTO\n' +
    'PrOgramma gia na brIskoyme thn hmEra gia opoiadHpote hmeromhnIa\n' +
    'apO 1/1/0001 mExri 31/12/2599\n' +
    'PatHste <ENTER> gia synExish';

// A run that starts again starts what is said afresh: its title is said
// again, though it is drawn as the last run's was.
test('after the end and a new start the title is said again', async () => {
  const page = await browser().open();
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  await page.waitUntil(async () => (await spoken(page)) === titleSentence, 'the title said');
  await page.pressBreak();
  await page.waitUntil(() => page.ended(), 'the page to say that the program has ended');
  assert.equal(await spoken(page), 'To prOgramma termatIsthke.');
  await page.press('Enter');
  await page.waitForLineEntryAt(19, 54, 'the title screen again');
  await page.waitUntil(async () => (await spoken(page)) === titleSentence, 'the title said again');
  await page.tab.close();
});

// The range's end is drawn over the month view: its message is new there,
// though the screen is not drawn anew.
test('past the end of the range the live region says the message and the prompt', async () => {
  const page = await browser().open();
  await page.openMonth('12', '2599');
  await page.waitForScreen(golden.december_2599_view, 'the month view of December 2599');
  await page.type('+');
  await page.waitForScreen(golden.december_2599_range_end, 'the range end');
  assert.equal(
      await spoken(page),
      'Oi dynatOthtes toy progrAmmatos ejantlHuhkan :-(\n' +
          'PAthse ENTER gia trEjimo toy progrAmmatos apO thn arxH?');
  await page.tab.close();
});

test(
    'the live region says what a screen is about, a prompt as it is typed, and a rejection',
    async () => {
      const page = await browser().open();
      await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
      assert.equal(
          await page.evaluate(`document.getElementById('spoken').getAttribute('aria-live')`),
          'polite');
      await page.waitUntil(async () => (await spoken(page)) !== '', 'the title to be said');
      assert.equal(await spoken(page), titleSentence);
      await page.press('Enter');
      await page.waitForLineEntryAt(21, 27, 'the month prompt');
      assert.equal(
          await spoken(page),
          'VUZARoD HMEROLoGIO APo 01-01-0001 MeXRI 31-12-2599 V.4\n' +
              'OKTvBRIOS 1582\nFEBROYaRIOS 1923\nMaRTIOS 1924\n' +
              'DVse to mHna [ 1 , 12 ]');

      await page.type('1');
      await page.waitForLineEntryAt(21, 28, 'the echo of 1');
      assert.equal(await spoken(page), 'DVse to mHna [ 1 , 12 ] 1');
      await page.typeLine('3');
      await page.waitForText('O mHnas prEpei', 'the month 13 rejected');
      await page.waitForLineEntryAt(21, 27, 'the month prompt again');
      assert.equal(
          await spoken(page),
          'O mHnas prEpei na eInai sto diAsthma [ 1 , 12 ]\nDVse to mHna [ 1 , 12 ]');

      await page.typeLine('10');
      await page.waitForLineEntryAt(22, 27, 'the year prompt');
      assert.equal(await spoken(page), 'DVse to Etos [ 1 , 2599 ]');
      await page.typeLine('1582');
      await page.waitForScreen(golden.october_1582_view, 'the month view of October 1582');
      assert.equal(
          await spoken(page),
          'OKTVBRIOS 1582 IOYLIANOY HMEROLOGIOY\nOKTVBRIOS 1582 GRHGORIANOY HMEROLOGIOY\n' +
              'HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10\n' +
              'EpOmenos mHnas me +\nProhgoYmenos me -\nAllos mHnas me <ENTER>');

      // "+": the new month named, with its offset line; the prompt, unchanged, not again.
      await page.type('+');
      await page.waitForText('NOEMBRIOS', 'November 1582 after "+"');
      await page.waitUntil(
          async () => (await spoken(page)).startsWith('NOEMBRIOS'), 'the new month said');
      const afterPlus = await spoken(page);
      assert.equal(
          afterPlus,
          'NOEMBRIOS 1582 IOYLIANOY HMEROLOGIOY\nNOEMBRIOS 1582 GRHGORIANOY HMEROLOGIOY\n' +
              'HmeromhnIa Grhgor. HmerologIoy = HmeromhnIa IoylianoY HmerologIoy SYN 10');
      assert.ok(afterPlus.length <= 300, `a few hundred characters at most: ${afterPlus.length}`);
      assert.doesNotMatch(afterPlus, /\d+\s+\d+\s+\d+/, 'no run of day numbers');

      // September 1582: the message that stands for the Gregorian grid.
      await page.type('-');
      await page.type('-');
      await page.waitForScreen(golden.september_1582_view, 'September 1582');
      await page.waitUntil(
          async () => (await spoken(page)).startsWith('SEPTEMBRIOS'), 'September said');
      assert.equal(
          await spoken(page),
          'SEPTEMBRIOS 1582 IOYLIANOY HMEROLOGIOY\nH GrhgorianH metarrYumish den eIxe gInei akOmh');
      await page.tab.close();
    });
