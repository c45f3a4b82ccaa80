// The site as it reaches its users: opened from disk in Chromium and Firefox,
// offline after one visit through its worker, installable by its manifests,
// and a page that says so in one line when the program cannot start.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {test} = require('node:test');
const vm = require('node:vm');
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

// Runs in the page before its own scripts: records how the program's
// WebAssembly is compiled, and what the page had drawn when it handed the
// site to its offline worker.
function startSpy() {
  window.__start = {compiled: [], workerAfterDrawing: []};
  for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming']) {
    const real = WebAssembly[name];
    WebAssembly[name] = (...args) => {
      window.__start.compiled.push(
          name === 'instantiate' && args[0] instanceof WebAssembly.Module ? 'instantiate a module' :
                                                                            name);
      return real(...args);
    };
  }
  if ('serviceWorker' in navigator) {
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    navigator.serviceWorker.register = (...args) => {
      window.__start.workerAfterDrawing.push([...document.querySelectorAll('#screen > span')].some(
          (row) => row.textContent.trim() !== ''));
      return register(...args);
    };
  }
}

for (const name of ['chromium', 'firefox']) {
  test(
      `over http, in ${name}, the program's WebAssembly is fetched as a file and compiled as it` +
          ' streams; its copy for disk is not fetched, and the worker comes after the first screen',
      async () => {
        await withBrowserOf({name}, async (browser) => {
          const tab = await browser.open('index.html', {before: startSpy});
          await titleThenPrompt(tab, pages[0]);
          assert.ok(tab.requests.includes(browser.url + 'hmerologio.wasm'), 'the .wasm fetched');
          assert.equal(tab.types[browser.url + 'hmerologio.wasm'], 'application/wasm');
          assert.ok(
              !tab.requests.some((url) => url.endsWith('hmerologio-wasm.js')),
              'the copy for disk not fetched');
          if (name === 'chromium') {
            await waitForWorker(tab);
          }
          assert.deepEqual(
              await tab.evaluate('window.__start'),
              {compiled: ['compileStreaming', 'instantiate a module'], workerAfterDrawing: [true]});
          assert.deepEqual(tab.messages, []);
        });
      });
}

// What a browser may lack that the program's start once needed.
const lacking = [
  {what: 'cannot read base64 into bytes by itself', before: () => delete Uint8Array.fromBase64},
  {what: 'has no DecompressionStream', before: () => delete window.DecompressionStream},
];
for (const {what, before} of lacking) {
  test(`a browser that ${what} starts the program from disk and over http`, async () => {
    await withBrowserOf({name: 'chromium'}, async (browser) => {
      for (const fromDisk of [true, false]) {
        const tab = await browser.open('index.html', {fromDisk, before});
        await titleThenPrompt(tab, pages[0]);
        assert.deepEqual(tab.messages, [], fromDisk ? 'from disk' : 'over http');
        await tab.tab.close();
      }
    });
  });
}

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

// The name of a copy's cache: its worker's scope and a build's mark.
const cacheNamePattern = (scope) =>
    new RegExp(`^hmerologio ${scope.replace(/[.]/g, '\\.')} [0-9a-f]{16}$`);
// The worker itself, and the WebAssembly's copy for a page opened from disk.
const notCached = ['service-worker.js', 'hmerologio-wasm.js'];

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
          assert.match(cache.names[0], cacheNamePattern(browser.url));
          const served = fs.readdirSync(site).filter((file) => !notCached.includes(file));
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

// The mark of a cache's build, the last word of its name.
const buildOf = (cacheName) => cacheName.split(' ').at(-1);
// A copy's next build: another page, and so another build's mark in its worker.
const next_build = '0123456789abcdef';
function publishNextBuild(copy, cacheName) {
  edit(copy, 'index.html', '<main>', '<main data-build="next">');
  edit(copy, 'service-worker.js', `'${buildOf(cacheName)}'`, `'${next_build}'`);
}
const updatedLineShown = (page) =>
    page.evaluate(`document.getElementById('updated').checkVisibility()`);

test(
    'a new build\'s worker takes over: the page it took says that the next load shows the new' +
        ' build, which it then does, and the old cache goes',
    async () => {
      await withSiteCopy(async (copy) => {
        await withBrowserOf({name: 'chromium', root: copy}, async (browser) => {
          const page = await browser.open('index.html');
          await waitForWorker(page);
          const [first] = (await siteCache(page)).names;
          assert.equal(await updatedLineShown(page), false, 'no new build on the first visit');

          publishNextBuild(copy, first);
          await page.tab.reload();
          const next = first.replace(buildOf(first), next_build);
          await page.waitUntil(
              async () => (await siteCache(page)).names.join() === next,
              'only the new build\'s cache');
          assert.equal(
              await page.evaluate(`document.querySelector('main').dataset.build`), undefined,
              'this load is the last build\'s, from its cache');
          await page.waitUntil(() => updatedLineShown(page), 'the line that says a new build came');
          assert.equal(
              await page.evaluate(`document.getElementById('updated').getAttribute('role')`),
              'status');

          await page.tab.reload();
          assert.equal(await page.evaluate(`document.querySelector('main').dataset.build`), 'next');
          await page.waitForLineEntryAt(19, 54, 'the new build\'s title screen');
          assert.equal(await updatedLineShown(page), false, 'the new build shown: no line');
        });
      });
    });

test('two copies of the site on one host keep their own caches as each is updated', async () => {
  const host = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-host-'));
  try {
    for (const folder of ['one', 'two']) {
      fs.cpSync(site, path.join(host, folder), {recursive: true});
    }
    await withBrowserOf({name: 'chromium', root: host}, async (browser) => {
      const visit = async (folder) => {
        const page = await browser.open(`${folder}/index.html`);
        await page.waitForLineEntryAt(19, 54, `the title screen of copy ${folder}`);
        await waitForWorker(page);
        return page;
      };
      const one = await visit('one');
      const [oneCache] = (await siteCache(one)).names;
      assert.match(oneCache, cacheNamePattern(`${browser.url}one/`));
      // The second copy is a newer build, whose worker clears its own older caches only.
      publishNextBuild(path.join(host, 'two'), oneCache);
      const two = await visit('two');
      const names = await two.evaluate('caches.keys()');
      assert.deepEqual(
          names.sort(), [oneCache, `hmerologio ${browser.url}two/ ${next_build}`].sort());
      await one.tab.reload();
      await one.waitForLineEntryAt(19, 54, 'the first copy\'s title screen again');
      assert.deepEqual((await one.evaluate('caches.keys()')).sort(), names.sort());
    });
  } finally {
    fs.rmSync(host, {recursive: true, force: true});
  }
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

// A file of a site's copy with its bytes from `at` on turned to zeros.
function damage(copy, file, at) {
  const name = path.join(copy, file);
  const bytes = fs.readFileSync(name);
  bytes.fill(0, at);
  fs.writeFileSync(name, bytes);
}

// The program's script cut short where what is left still parses: after the
// last statement that ends before its middle.
function cutBetweenStatements(copy) {
  const name = path.join(copy, 'hmerologio.js');
  const text = fs.readFileSync(name, 'utf8');
  for (let end = text.lastIndexOf(';', text.length / 2); end > 0;
       end = text.lastIndexOf(';', end - 1)) {
    try {
      new vm.Script(text.slice(0, end + 1));
      fs.writeFileSync(name, text.slice(0, end + 1));
      return;
    } catch {
      // inside a function or an expression: cut earlier
    }
  }
  throw new Error('no place in hmerologio.js to cut it between two statements');
}

const packedStart = 'var hmerologioWasm = \'';
// What can keep the program from starting, each as the page would meet it,
// over http or opened from disk: a fault in the site's files, or a browser
// without what the program needs.
const failures = [
  {what: 'its script is missing', fault: (copy) => fs.rmSync(path.join(copy, 'hmerologio.js'))},
  {
    what: 'its script is cut short',
    fault: (copy) => fs.truncateSync(path.join(copy, 'hmerologio.js'), 20000),
  },
  {what: 'its script is cut short between two statements', fault: cutBetweenStatements},
  {
    what: 'its WebAssembly is missing',
    fault: (copy) => fs.rmSync(path.join(copy, 'hmerologio.wasm')),
  },
  {what: 'its WebAssembly is damaged', fault: (copy) => damage(copy, 'hmerologio.wasm', 4000)},
  {what: 'the browser has no WebAssembly', before: () => delete window.WebAssembly},
  {
    what: 'its WebAssembly\'s copy is missing',
    fromDisk: true,
    fault: (copy) => fs.rmSync(path.join(copy, 'hmerologio-wasm.js')),
  },
  {
    what: 'its WebAssembly\'s copy is damaged',
    fromDisk: true,
    fault: (copy) => edit(copy, 'hmerologio-wasm.js', packedStart, packedStart + 'AAAA'),
  },
  {
    what: 'the browser has no WebAssembly',
    fromDisk: true,
    before: () => delete window.WebAssembly,
  },
];

for (const name of ['chromium', 'firefox']) {
  for (const failure of failures) {
    test(
        `when ${failure.what}, in ${name}${
            failure.fromDisk ? ' from disk' :
                               ''}, each page says in one line that the program could not start`,
        async () => {
          await withSiteCopy(async (copy) => {
            failure.fault?.(copy);
            await withBrowserOf({name, root: copy}, async (browser) => {
              for (const page of pages) {
                const tab = await browser.open(
                    page.file, {before: failure.before, fromDisk: failure.fromDisk});
                await tab.waitUntil(
                    () => tab.evaluate(`!document.getElementById('failed').hidden`),
                    'the failure line');
                const shown = await tab.evaluate(`(() => {
          const line = document.getElementById('failed');
          const range = document.createRange();
          range.selectNodeContents(line);
          const seen = (id) => document.getElementById(id).checkVisibility();
          return {text: line.textContent, lines: range.getClientRects().length,
            role: line.getAttribute('role'), screen: seen('screen'), loading: seen('loading')};
        })()`);
                assert.deepEqual(
                    shown,
                    {text: page.failed, lines: 1, role: 'alert', screen: false, loading: false});
                await tab.tab.close();
              }
            });
          });
        });
  }
}

// The page's state once the program has drawn: what the screen shows, which
// of the lines below it are shown, and which keys can be pressed.
async function afterTheStart(tab) {
  return tab.evaluate(`(() => {
    const shown = (id) => document.getElementById(id).checkVisibility();
    return {failed: shown('failed'), stopped: shown('stopped'), screen: shown('screen'),
      enabled: [...document.querySelectorAll('#touch-keys button, #break')]
          .filter((button) => !button.disabled).length};
  })()`);
}

for (const name of ['chromium', 'firefox']) {
  test(
      `an error in a script after the first screen, in ${name}, leaves the screen as it was drawn`,
      async () => {
        await withBrowserOf({name}, async (browser) => {
          const tab = await browser.open('index.html');
          await tab.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
          await tab.evaluate(`setTimeout(() => {
      throw new Error('a fault in a script');
    }); Promise.reject(new Error('a fault in a promise')); true`);
          await tab.waitUntil(async () => tab.messages.length === 2, 'both errors told');
          await tab.evaluate('new Promise((drawn) => requestAnimationFrame(() => drawn(true)))');
          assert.deepEqual(
              await afterTheStart(tab), {failed: false, stopped: false, screen: true, enabled: 7});
          assert.equal(await tab.screen(), golden.title_screen);
          await tab.press('Enter');
          await tab.waitForLineEntryAt(21, 27, 'the month prompt: the program runs on');
        });
      });

  test(
      `a program that stops after its first screen, in ${name}: the screen stays, one line says` +
          ' so in the page\'s language, as an alert, no key reaches the program, and it can start' +
          ' again',
      async () => {
        await withBrowserOf({name}, async (browser) => {
          for (const [page, stopped] of [
                   [pages[0], 'To prOgramma stamAthse apO sfAlma. NEa ekkInhsh'],
                   [pages[1], 'Το πρόγραμμα σταμάτησε από σφάλμα. Νέα εκκίνηση']]) {
            const tab = await browser.open(page.file);
            await tab.waitForLineEntryAt(19, 54, 'the title screen waiting for ENTER');
            await tab.evaluate(`setTimeout(() => abort('planted')); true`);
            await tab.waitUntil(
                () => tab.evaluate(`document.getElementById('stopped').checkVisibility()`),
                'the line that says the program stopped');
            assert.deepEqual(
                await afterTheStart(tab), {failed: false, stopped: true, screen: true, enabled: 0});
            assert.deepEqual(
                await tab.evaluate(`(() => {
            const line = document.getElementById('stopped');
            return {text: line.textContent, role: line.getAttribute('role'),
              focus: document.activeElement.id};
          })()`),
                {text: stopped, role: 'alert', focus: 'reload'});
            assert.equal(await tab.screen(), page.title());

            // The screen takes the focus again at a click, but no key reaches the program.
            await tab.evaluate(`(() => {
            window.__keysTaken = 0;
            const taken = _hmerologio_key_pressed;
            _hmerologio_key_pressed = (...key) => {
              window.__keysTaken += 1;
              return taken(...key);
            };
          })()`);
            const errors = tab.messages.length;
            await tab.tab.click('#screen');
            await tab.press('Enter');
            await tab.evaluate('new Promise((drawn) => requestAnimationFrame(() => drawn(true)))');
            assert.equal(await tab.evaluate('window.__keysTaken'), 0, 'a key reached the program');
            assert.equal(await tab.screen(), page.title());
            assert.equal(tab.messages.length, errors, tab.messages.join('\n'));

            await Promise.all([tab.tab.waitForNavigation(), tab.tab.click('#reload')]);
            await titleThenPrompt(tab, page);
            await tab.tab.close();
          }
        });
      });
}
