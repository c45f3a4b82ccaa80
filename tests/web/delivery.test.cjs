// The site as it reaches its users: opened from disk in Chromium and Firefox,
// offline after one visit through its worker, installable by its manifests,
// and a page that says so in one line when the program cannot start.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test} = require('node:test');
const {Browser, golden} = require('./browser.cjs');

const site = process.env.HMEROLOGIO_SITE;

const pages = [
  {
    file: 'index.html',
    title: () => golden.title_screen,
    prompt: () => golden.history_with_month_prompt,
    failed: 'To prOgramma den mpOrese na jekinHsei.'
  },
  {
    file: 'greek.html',
    title: () => golden.greek_title_screen,
    prompt: () => golden.greek_history_with_month_prompt,
    failed: 'Το πρόγραμμα δεν μπόρεσε να ξεκινήσει.'
  },
];

// The title screen, then ENTER, which brings the month prompt.
async function titleThenPrompt(page, {title, prompt}) {
  await page.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
  assert.equal(await page.screen(), title());
  await page.press('Enter');
  await page.waitForLineEntryAt(21, 27, 'the month prompt');
  assert.equal(await page.screen(), prompt());
}

async function withBrowserOf(options, run) {
  const browser = await Browser.launch(options);
  try {
    await run(browser);
  } finally {
    await browser.close();
  }
}

for (const name of ['chromium', 'firefox']) {
  test(`from disk, in ${name}: both pages start the calendar, with no worker`, async () => {
    await withBrowserOf({name}, async (browser) => {
      for (const page of pages) {
        const tab = await browser.open(page.file, {fromDisk: true});
        assert.match(await tab.evaluate('location.href'), /^file:/);
        await titleThenPrompt(tab, page);
        assert.equal(await tab.evaluate(`document.getElementById('failed').hidden`), true);
        assert.equal(
            await tab.evaluate('navigator.serviceWorker?.controller ?? null'), null,
            'no worker from disk');
        assert.deepEqual(tab.messages, []);
        await tab.tab.close();
      }
    });
  });
}

test('a browser that cannot read base64 into bytes by itself unpacks the program too', async () => {
  await withBrowserOf({name: 'chromium'}, async (browser) => {
    const tab = await browser.open('index.html', {
      fromDisk: true,
      before: () => {
        delete Uint8Array.fromBase64;
      }
    });
    await titleThenPrompt(tab, pages[0]);
    assert.equal(await tab.evaluate('Uint8Array.fromBase64'), undefined);
  });
});

// The site's own cache, as the page sees it: its name and the paths it holds.
async function siteCache(page) {
  return page.evaluate(`(async () => {
    const names = await caches.keys();
    const files = names.length === 1 ?
        (await (await caches.open(names[0])).keys()).map((request) =>
            new URL(request.url).pathname) : [];
    return {names, files: files.sort()};
  })()`);
}

// Waits until the worker has cached the site and serves the page.
async function waitForWorker(page) {
  await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
  await page.waitUntil(
      () => page.evaluate('navigator.serviceWorker.controller !== null'), 'the worker in control');
}

for (const name of ['chromium', 'firefox']) {
  test(
      `after one visit, in ${
          name}, the site starts with no server, both pages; all its files are cached`,
      async () => {
        await withBrowserOf({name}, async (browser) => {
          const visit = await browser.open('index.html');
          await visit.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
          await waitForWorker(visit);
          const cache = await siteCache(visit);
          assert.equal(cache.names.length, 1, `one cache: ${cache.names}`);
          assert.match(cache.names[0], /^hmerologio-[0-9a-f]{16}$/);
          const served = fs.readdirSync(site).filter((file) => file !== 'service-worker.js');
          assert.deepEqual(cache.files, ['/', ...served.map((file) => '/' + file)].sort());

          browser.server.closeAllConnections();
          await new Promise((closed) => browser.server.close(closed));
          await assert.rejects(fetch(browser.url), 'the server is gone');
          for (const page of pages) {
            await visit.tab.goto(browser.url + page.file);
            await titleThenPrompt(visit, page);
          }
          await visit.tab.close();
        });
      });
}

// A copy of the site, to change as a new build or a fault would, for `run`.
async function withSiteCopy(run) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-site-'));
  try {
    fs.cpSync(site, copy, {recursive: true});
    await run(copy);
  } finally {
    fs.rmSync(copy, {recursive: true, force: true});
  }
}

// A file of a site's copy with `from` in it replaced by `to`.
function edit(copy, file, from, to) {
  const text = fs.readFileSync(path.join(copy, file), 'utf8');
  assert.ok(text.includes(from), `${file} holds ${from}`);
  fs.writeFileSync(path.join(copy, file), text.replace(from, to));
}

test('a new build\'s worker takes over: its files are served and the old cache goes', async () => {
  await withSiteCopy(async (copy) => {
    await withBrowserOf({name: 'chromium', root: copy}, async (browser) => {
      const page = await browser.open('index.html');
      await waitForWorker(page);
      const [first] = (await siteCache(page)).names;

      // The next build: another page, and so another cache name in its worker.
      const next = 'hmerologio-0123456789abcdef';
      edit(copy, 'index.html', '<main>', '<main data-build="next">');
      edit(copy, 'service-worker.js', first, next);
      await page.tab.reload();
      await page.waitUntil(
          async () => (await siteCache(page)).names.join() === next, 'only the new build\'s cache');
      await page.tab.reload();
      assert.equal(await page.evaluate(`document.querySelector('main').dataset.build`), 'next');
      await page.waitForLineEntryAt(19, 54, 'the new build\'s title screen');
    });
  });
});

test(
    'each page names its manifest, which the browser reads without an error and would install',
    async () => {
      await withBrowserOf({name: 'chromium'}, async (browser) => {
        for (const page of pages) {
          const tab = await browser.open(page.file);
          await tab.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
          const {url, errors, data} = await tab.cdp.send('Page.getAppManifest');
          assert.deepEqual(errors, []);
          const {installabilityErrors} = await tab.cdp.send('Page.getInstallabilityErrors');
          assert.deepEqual(
              installabilityErrors, [], 'the browser would install the page as an app');
          assert.equal(url, browser.url + page.file.replace('.html', '.webmanifest'));
          const manifest = JSON.parse(data);
          const title = await tab.evaluate('document.title');
          assert.equal(manifest.name, title);
          assert.equal(manifest.short_name, title);
          assert.equal(manifest.start_url, page.file);
          assert.equal(manifest.display, 'standalone');
          assert.equal(manifest.background_color, '#000000');
          assert.ok(manifest.icons.length > 0, 'an icon');
          for (const icon of manifest.icons) {
            assert.ok(fs.existsSync(path.join(site, icon.src)), `${icon.src} is in the site`);
          }
          const policy = await tab.evaluate(
              `document.querySelector('meta[http-equiv="Content-Security-Policy"]').content`);
          assert.match(policy, /worker-src 'self'(;|$)/);
          assert.match(policy, /manifest-src 'self'(;|$)/);
          assert.deepEqual(tab.messages, []);
          await tab.tab.close();
        }
      });
    });

const packedStart = 'var hmerologioWasm = \'';
// What can keep the program from starting, each as the page would meet it: a
// fault in the site's files, or a browser without what the program needs.
const failures = [
  {what: 'its script is missing', fault: (copy) => fs.rmSync(path.join(copy, 'hmerologio.js'))},
  {
    what: 'its script is cut short',
    fault: (copy) => fs.truncateSync(path.join(copy, 'hmerologio.js'), 40000),
  },
  {
    what: 'its WebAssembly is damaged',
    fault: (copy) => edit(copy, 'hmerologio.js', packedStart, packedStart + 'AAAA'),
  },
  {what: 'the browser has no WebAssembly', before: () => delete window.WebAssembly},
];

for (const name of ['chromium', 'firefox']) {
  for (const failure of failures) {
    test(
        `when ${failure.what}, in ${
            name}, each page says in one line that the program could not start`,
        async () => {
          await withSiteCopy(async (copy) => {
            failure.fault?.(copy);
            await withBrowserOf({name, root: copy}, async (browser) => {
              for (const page of pages) {
                const tab = await browser.open(page.file, {before: failure.before});
                await tab.waitUntil(
                    () => tab.evaluate(`!document.getElementById('failed').hidden`),
                    'the failure line');
                const shown = await tab.evaluate(`(() => {
          const line = document.getElementById('failed');
          const range = document.createRange();
          range.selectNodeContents(line);
          const seen = (id) => document.getElementById(id).checkVisibility();
          return {text: line.textContent, lines: range.getClientRects().length,
            screen: seen('screen'), loading: seen('loading')};
        })()`);
                assert.deepEqual(
                    shown, {text: page.failed, lines: 1, screen: false, loading: false});
                await tab.tab.close();
              }
            });
          });
        });
  }
}
