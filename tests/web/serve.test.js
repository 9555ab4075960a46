// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/web/serve.py as a browser and a static host see it: the isolation
// headers (and their absence with --no-isolation), the types, gzip only for
// what a host compresses, revalidation instead of stale copies, the second
// folder, and no way out of the served folders.
'use strict';

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const zlib = require('node:zlib');

const SERVE = path.join(__dirname, '..', '..', 'scripts', 'web', 'serve.py');

// Starts serve.py; resolves to { url, proc } once it prints its address.
function startServer(args) {
  return new Promise((resolve, reject) => {
    const proc = spawn('python3', [SERVE, '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /serving (http:\/\/\S+)/.exec(out);
      if (m) resolve({ url: m[1], proc });
    });
    proc.stderr.on('data', (d) => { err += d; });
    proc.on('exit', (code) => reject(new Error(`serve.py ended with ${code} before serving: ${err}`)));
  });
}

function get(base, urlPath, headers = {}) {
  return new Promise((resolve, reject) => {
    // The path goes out as written: a URL object would resolve its dots.
    const { hostname, port } = new URL(base);
    const req = http.get({ hostname, port, path: urlPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
  });
}

let dir;
let isolated;
let plain;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'flitcatch-serve-'));
  fs.mkdirSync(path.join(dir, 'page', 'sub'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'recs'));
  const text = '<!doctype html><title>page</title>' + 'butterflies '.repeat(200);
  fs.writeFileSync(path.join(dir, 'page', 'index.html'), text);
  fs.writeFileSync(path.join(dir, 'page', 'sub', 'index.html'), 'sub');
  fs.writeFileSync(path.join(dir, 'page', 'game.wasm'), Buffer.alloc(4096, 7));
  fs.writeFileSync(path.join(dir, 'page', 'game.data'), Buffer.alloc(4096, 1));
  fs.writeFileSync(path.join(dir, 'page', 'tune.ogg'), Buffer.alloc(4096, 3));
  fs.writeFileSync(path.join(dir, 'page', 'sw.js'), 'self.addEventListener("fetch", () => {});');
  fs.writeFileSync(path.join(dir, 'recs', 'a.rec'), 'FLITCATCH-RECORDING 1\n');
  fs.writeFileSync(path.join(dir, 'secret.txt'), 'outside');
  const root = path.join(dir, 'page');
  isolated = await startServer(['--root', root, '--extra', `recordings=${path.join(dir, 'recs')}`]);
  plain = await startServer(['--root', root, '--no-isolation']);
});

after(() => {
  for (const s of [isolated, plain]) if (s) s.proc.kill();
  fs.rmSync(dir, { recursive: true, force: true });
});

const ISOLATION = {
  'cross-origin-opener-policy': 'same-origin',
  'cross-origin-embedder-policy': 'require-corp',
  'cross-origin-resource-policy': 'same-origin',
};

test('serve.py: what each file is sent as', async (t) => {
  const cases = [
    { path: '/', type: 'text/html; charset=utf-8', gzip: true },
    { path: '/index.html', type: 'text/html; charset=utf-8', gzip: true },
    { path: '/sub/', type: 'text/html; charset=utf-8', gzip: true },
    { path: '/game.wasm', type: 'application/wasm', gzip: true },
    { path: '/game.data', type: 'application/octet-stream', gzip: true },
    { path: '/sw.js', type: 'text/javascript; charset=utf-8', gzip: true },
    { path: '/tune.ogg', type: 'audio/ogg', gzip: false },
    { path: '/recordings/a.rec', type: 'text/plain; charset=utf-8', gzip: true },
  ];
  for (const c of cases) {
    await t.test(c.path, async () => {
      const zipped = await get(isolated.url, c.path, { 'Accept-Encoding': 'gzip, deflate' });
      assert.equal(zipped.status, 200);
      assert.equal(zipped.headers['content-type'], c.type);
      for (const [name, value] of Object.entries(ISOLATION)) assert.equal(zipped.headers[name], value, name);
      assert.equal(zipped.headers['content-encoding'], c.gzip ? 'gzip' : undefined, 'gzip when asked');
      const raw = await get(isolated.url, c.path);
      assert.equal(raw.headers['content-encoding'], undefined, 'no gzip for a client that did not ask');
      const body = c.gzip ? zlib.gunzipSync(zipped.body) : zipped.body;
      assert.deepEqual(body, raw.body, 'the gzipped body is the file');
      assert.equal(Number(raw.headers['content-length']), raw.body.length);
      const noStore = /no-store|max-age=[1-9]|immutable/.test(raw.headers['cache-control'] || '');
      assert.ok(!noStore, `cache-control ${raw.headers['cache-control']} keeps stale copies or defeats revalidation`);
    });
  }
});

test('serve.py: --no-isolation sends none of the isolation headers', async () => {
  const r = await get(plain.url, '/index.html');
  assert.equal(r.status, 200);
  for (const name of Object.keys(ISOLATION)) assert.equal(r.headers[name], undefined, name);
});

test('serve.py: a copy the browser holds is checked again, and a changed file is sent anew', async () => {
  const first = await get(isolated.url, '/game.wasm');
  const again = await get(isolated.url, '/game.wasm', { 'If-None-Match': first.headers.etag });
  assert.equal(again.status, 304);
  const file = path.join(dir, 'page', 'game.wasm');
  fs.writeFileSync(file, Buffer.alloc(5000, 9));
  fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
  const changed = await get(isolated.url, '/game.wasm', { 'If-None-Match': first.headers.etag });
  assert.equal(changed.status, 200);
  assert.equal(changed.body.length, 5000);
});

test('serve.py: nothing outside the served folders', async (t) => {
  for (const p of ['/../secret.txt', '/%2e%2e/secret.txt', '/recordings/../../secret.txt', '/recordings/../index.html/..',
    '/missing.js', '/recordings/missing.rec']) {
    await t.test(p, async () => {
      const r = await get(isolated.url, p);
      assert.ok(!r.body.toString().includes('outside'), `${p} gave a file outside the folders`);
      if (p.includes('missing')) assert.equal(r.status, 404);
    });
  }
});
