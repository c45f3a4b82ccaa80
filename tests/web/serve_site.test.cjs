// The site's server (tools/serve-site, which `make run-web` and the browser
// tests use): a request it cannot take is refused, the server serves on, and
// nothing outside the site's folder is ever sent; each file comes gzipped to a
// client that takes gzip, with its length and validators, and a repeat visit
// with the validators gets 304 and no body.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {test, before, after} = require('node:test');
const {serveSite} = require('../../tools/serve-site');

let folder = null;
let server = null;
let siteUrl = null;

// A page long enough for gzip to shrink it.
const long_page = 'the site\n'.repeat(400);

// A site of two pages, and beside its folder a page that is not the site's and
// a sibling folder whose name begins with the site folder's name.
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-serve-site-'));
  fs.mkdirSync(path.join(folder, 'site'));
  fs.writeFileSync(path.join(folder, 'site', 'index.html'), 'the site');
  fs.writeFileSync(path.join(folder, 'site', 'long.html'), long_page);
  fs.writeFileSync(path.join(folder, 'outside.html'), 'not the site');
  fs.mkdirSync(path.join(folder, 'site2'));
  fs.writeFileSync(path.join(folder, 'site2', 'x.html'), 'not the site');
  ({server, url: siteUrl} = await serveSite(path.join(folder, 'site')));
});
after(async () => {
  await new Promise((resolve) => server.close(resolve));
  fs.rmSync(folder, {recursive: true, force: true});
});

// A server that has stopped answering fails the test at once.
const answer_within_ms = 5000;

// The status, headers and body (a Buffer) of a request for `name`, sent as it
// is, not normalised.
function request(name, {method = 'GET', headers = {}} = {}) {
  return new Promise((resolve, reject) => {
    const sent = http.request(siteUrl + name.replace(/^\//, ''), {method, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
                           status: response.statusCode,
                           headers: response.headers,
                           body: Buffer.concat(chunks)
                         }));
    });
    sent.on('error', reject);
    sent.setTimeout(answer_within_ms, () => sent.destroy(new Error(`no answer to ${name}`)));
    sent.end();
  });
}

// The status and body, as text, of a GET of `name`.
async function get(name) {
  const {status, body} = await request(name);
  return {status, body: body.toString('utf8')};
}

test('the site\'s own page is served', async () => {
  assert.deepEqual(await get('/index.html'), {status: 200, body: 'the site'});
  assert.deepEqual(await get('/'), {status: 200, body: 'the site'});
});

test('a file outside the site is not sent, however its name is written', async () => {
  for (const name of ['/..%2Foutside.html', '/%2E%2E%2Foutside.html', '/..%5Coutside.html']) {
    const {status, body} = await get(name);
    assert.notEqual(status, 200, name);
    assert.notEqual(body, 'not the site', name);
  }
});

test('a name the server cannot read is refused, and the server serves on', async () => {
  for (const name of ['/%E0%A4%A.html', '/%', '/index.html%00.html']) {
    assert.equal((await get(name)).status, 400, name);
    assert.deepEqual(await get('/index.html'), {status: 200, body: 'the site'}, `after ${name}`);
  }
});

test('a folder beside the site whose name begins with the site\'s is not served', async () => {
  for (const name of ['/..%2Fsite2%2Fx.html', '/%2E%2E/site2/x.html', '/..%2Fsite2/x.html']) {
    assert.deepEqual(await get(name), {status: 404, body: ''}, name);
  }
});

test(
    'a client that takes gzip gets the file gzipped, with the length of what is sent', async () => {
      for (const accept of ['gzip', 'br, gzip;q=0.5', '*']) {
        const {status, headers, body} =
            await request('/long.html', {headers: {'Accept-Encoding': accept}});
        assert.equal(status, 200, accept);
        assert.equal(headers['content-encoding'], 'gzip', accept);
        assert.equal(Number(headers['content-length']), body.length, accept);
        assert.ok(body.length < long_page.length, accept);
        assert.equal(zlib.gunzipSync(body).toString('utf8'), long_page, accept);
      }
      for (const accept of [undefined, 'identity', 'br', 'gzip;q=0']) {
        const {status, headers, body} =
            await request('/long.html', {headers: accept ? {'Accept-Encoding': accept} : {}});
        assert.equal(status, 200, accept);
        assert.equal(headers['content-encoding'], undefined, accept);
        assert.equal(Number(headers['content-length']), long_page.length, accept);
        assert.equal(body.toString('utf8'), long_page, accept);
      }
    });

test(
    'a repeat visit with either validator gets 304 and no body, until the file changes',
    async () => {
      fs.writeFileSync(path.join(folder, 'site', 'changing.html'), 'the first text');
      for (const gzip of [false, true]) {
        const headers = gzip ? {'Accept-Encoding': 'gzip'} : {};
        const first = await request('/changing.html', {headers});
        assert.equal(first.status, 200);
        assert.ok(first.headers.etag, 'an ETag');
        assert.ok(first.headers['last-modified'], 'a Last-Modified date');
        for (const validator
                 of [{'If-None-Match': first.headers.etag},
                     {'If-Modified-Since': first.headers['last-modified']}]) {
          const again = await request('/changing.html', {headers: {...headers, ...validator}});
          assert.equal(again.status, 304, JSON.stringify(validator));
          assert.equal(again.body.length, 0, JSON.stringify(validator));
          assert.equal(again.headers.etag, first.headers.etag, JSON.stringify(validator));
        }
      }
      const plain = await request('/changing.html');
      const gzipped = await request('/changing.html', {headers: {'Accept-Encoding': 'gzip'}});
      assert.notEqual(plain.headers.etag, gzipped.headers.etag, 'the two codings share a tag');

      // A later text, dated a minute on, as an edit and a rebuild leave it.
      const changed = path.join(folder, 'site', 'changing.html');
      fs.writeFileSync(changed, 'the second text');
      const later = new Date(Date.now() + 60000);
      fs.utimesSync(changed, later, later);
      for (const validator
               of [{'If-None-Match': plain.headers.etag},
                   {'If-Modified-Since': plain.headers['last-modified']}]) {
        const {status, headers, body} = await request('/changing.html', {headers: validator});
        assert.equal(status, 200, JSON.stringify(validator));
        assert.equal(body.toString('utf8'), 'the second text', JSON.stringify(validator));
        assert.notEqual(headers.etag, plain.headers.etag, JSON.stringify(validator));
      }
    });

test('HEAD gets the headers of GET and no body', async () => {
  for (const headers of [{}, {'Accept-Encoding': 'gzip'}]) {
    const got = await request('/long.html', {headers});
    const head = await request('/long.html', {method: 'HEAD', headers});
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    for (const name
             of ['content-type', 'content-length', 'content-encoding', 'etag', 'last-modified']) {
      assert.equal(head.headers[name], got.headers[name], name);
    }
  }
  assert.equal((await request('/missing.html', {method: 'HEAD'})).status, 404);
  assert.equal((await request('/long.html', {method: 'POST'})).status, 404);
});
