// The site's server (tools/serve-site, which `make run-web` and the browser
// tests use): a request it cannot take is refused, the server serves on, and
// nothing outside the site's folder is ever sent.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {test, before, after} = require('node:test');
const {serveSite} = require('../../tools/serve-site');

let folder = null;
let server = null;
let siteUrl = null;

// A site of one page, and beside its folder a page that is not the site's.
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hmerologio-serve-site-'));
  fs.mkdirSync(path.join(folder, 'site'));
  fs.writeFileSync(path.join(folder, 'site', 'index.html'), 'the site');
  fs.writeFileSync(path.join(folder, 'outside.html'), 'not the site');
  ({server, url: siteUrl} = await serveSite(path.join(folder, 'site')));
});
after(async () => {
  await new Promise((resolve) => server.close(resolve));
  fs.rmSync(folder, {recursive: true, force: true});
});

// A server that has stopped answering fails the test at once.
const answer_within_ms = 5000;

// The status and body of a GET of `name`, sent as it is, not normalised.
function get(name) {
  return new Promise((resolve, reject) => {
    const request = http.get(siteUrl + name.replace(/^\//, ''), (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({status: response.statusCode, body}));
    });
    request.on('error', reject);
    request.setTimeout(answer_within_ms, () => request.destroy(new Error(`no answer to ${name}`)));
  });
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
