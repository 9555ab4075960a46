// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an installed app on a tablet or a phone: Chromium's
// installability check, the start with the server gone, a new version
// taken at the start after the one that saw it, fingers on the game, and
// the picture an upright phone shows.
//
// The offline and update cases serve a copy of the page on a server of
// their own, which they stop or change.
'use strict';

const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const g = require('./lib/game');

const ROOT = path.join(__dirname, '..', '..');
const PAGE = process.env.FC_WEB_PAGE_DIR;

// serve.py on a copy of the page; `stop()` ends it and removes the copy.
async function ownServer() {
  assert.ok(PAGE && fs.existsSync(path.join(PAGE, 'index.html')), 'no page folder (FC_WEB_PAGE_DIR)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'flitcatch-app-page-'));
  fs.cpSync(PAGE, dir, { recursive: true });
  const proc = spawn('python3', [path.join(ROOT, 'scripts/web/serve.py'), '--root', dir, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /^serving (\S+)/m.exec(out);
      if (m) resolve(m[1]);
    });
    proc.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  let running = true;
  return {
    dir,
    url,
    stopServing() {
      if (running) proc.kill('SIGTERM');
      running = false;
    },
    stop() {
      this.stopServing();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

const registrationFacts = (page) => g.evaluateQuietly(page, `(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return {
    controlled: !!navigator.serviceWorker.controller,
    active: !!(r && r.active), waiting: !!(r && r.waiting), installing: !!(r && r.installing),
    caches: await caches.keys(),
  };
})()`);

async function waitFor(what, check, ms = 30000) {
  const until = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await g.sleep(250);
  }
}

// A page whose worker has cached its version and controls it, at the menu.
async function visitedOnce(server, query = '') {
  const game = await g.openGame(query, { base: server.url });
  try {
    await g.waitMenu(game);
    await waitFor('the page under its worker, its files cached', async () => {
      const f = await registrationFacts(game.page);
      return f.controlled && f.active && f.caches.length === 1;
    });
    return game;
  } catch (e) {
    await game.close();
    throw e;
  }
}

test('Chromium finds the page installable', () => g.openGame('').then(async (game) => {
  try {
    await g.waitMenu(game);
    const cdp = await game.page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest has errors');
    // The check wants the icons loaded and the worker running: asked again until then.
    const ask = () => cdp.send('Page.getInstallabilityErrors');
    const errors = await waitFor('no installability errors',
      async () => { const r = await ask(); return r.installabilityErrors.length === 0 ? r : null; }, 20000)
      .catch(ask);
    assert.deepEqual(errors.installabilityErrors, [], JSON.stringify(errors.installabilityErrors));
  } finally {
    await game.close();
  }
}));

test('after one visit the page starts with the server gone', async () => {
  const server = await ownServer();
  let game;
  try {
    game = await visitedOnce(server, 'trace=1');
    server.stopServing();
    const from = game.log.mark();
    await game.page.reload({ waitUntil: 'load' });
    await g.waitMenu(game, from);
    await g.startArcade(game);
    const facts = await g.evaluateQuietly(game.page, '({ isolated: self.crossOriginIsolated })');
    assert.equal(facts.isolated, true, 'the page from the cache is not cross-origin isolated');
  } finally {
    if (game) await game.close();
    server.stop();
  }
});

test('a new version is fetched in the background and used at the next start', async () => {
  const server = await ownServer();
  let game;
  try {
    game = await visitedOnce(server);
    const [oldCache] = (await registrationFacts(game.page)).caches;
    // The next build: another index.html, and sw.js stamped from it.
    const index = path.join(server.dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="fc-build" content="next">'));
    execFileSync(path.join(ROOT, 'scripts/web/stamp-sw.py'), [server.dir]);
    const marker = () => g.evaluateQuietly(game.page, `!!document.querySelector('meta[name="fc-build"]')`);

    // This start still plays the version it has; the new one installs meanwhile.
    let from = game.log.mark();
    await game.page.reload({ waitUntil: 'load' });
    await g.waitMenu(game, from);
    assert.equal(await marker(), false, 'the new version was used at once, not at the next start');
    await waitFor('the new version installed and waiting', async () => (await registrationFacts(game.page)).waiting);

    // The next start: the app closed and, a little later, opened again (the
    // waiting version activates once the last page of the old one is gone).
    await game.page.close();
    await g.sleep(2000);
    game.page = await game.browser.newPage();
    await game.page.setViewport({ width: 800, height: 600 });
    game.log = new g.ConsoleLog(game.page);
    await game.page.goto(new URL('index.html', server.url).href, { waitUntil: 'load' });
    await g.waitMenu(game);
    assert.equal(await marker(), true, 'the next start did not use the new version');
    const facts = await waitFor('the old cache removed', async () => {
      const f = await registrationFacts(game.page);
      return f.caches.length === 1 ? f : null;
    });
    assert.notEqual(facts.caches[0], oldCache, 'the cache kept the old version\'s name');
  } finally {
    if (game) await game.close();
    server.stop();
  }
});

// A finger through the DevTools protocol at a point of the 640 x 480 frame.
async function touchScreen(game) {
  const cdp = await game.page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const box = await g.evaluateQuietly(game.page, `(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 640 };
  })()`);
  const at = (x, y) => [{ x: box.left + x * box.scale, y: box.top + y * box.scale, id: 1 }];
  return {
    down: (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(x, y) }),
    up: () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  };
}

test('fingers play the game', () => g.openGame('trace=1').then(async (game) => {
  try {
    await g.waitMenu(game);
    await g.sleep(1000);
    const finger = await touchScreen(game);
    // A tap on Start opens the mode menu, whose first choice Enter takes.
    let from = game.log.mark();
    await finger.down(320, 235);
    await g.sleep(80);
    await finger.up();
    await g.sleep(600);
    await game.page.keyboard.press('Enter');
    await g.waitState(game, 5, 1, { from });
    from = game.log.mark();
    await game.page.keyboard.press('Enter');
    await g.waitState(game, 1, 1, { from });

    // A finger held on the right arrow walks him right.
    await g.sleep(500);
    from = game.log.mark();
    const boy = /^\[fc\] boy x (\d+)$/;
    const before = game.log.matching(boy).pop();
    assert.ok(before, 'no line of where the boy stands');
    const startX = Number(boy.exec(before.text)[1]);
    await finger.down(170, 368);
    const walked = await game.log.waitFor(
      { test: (text) => boy.test(text) && Number(boy.exec(text)[1]) >= startX + 48 },
      { ms: 5000, from, what: 'the boy 48 pixels right of where he stood' });
    await finger.up();
    assert.ok(walked);
  } finally {
    await game.close();
  }
}));

test('an upright phone shows the picture asking to turn it', () => g.openGame('').then(async (game) => {
  try {
    const cdp = await game.page.createCDPSession();
    const shown = () => g.evaluateQuietly(game.page, `(() => {
      const turn = getComputedStyle(document.getElementById('turn'));
      const canvas = getComputedStyle(document.getElementById('canvas'));
      return { turn: turn.display !== 'none', canvas: canvas.visibility !== 'hidden',
               picture: !!document.querySelector('#turn svg .phone') };
    })()`);
    const cases = [
      { name: 'phone upright', width: 390, height: 844, turn: true },
      { name: 'phone sideways', width: 844, height: 390, turn: false },
      { name: 'desktop window', width: 800, height: 600, turn: false, mobile: false },
    ];
    for (const c of cases) {
      await cdp.send('Emulation.setDeviceMetricsOverride',
        { width: c.width, height: c.height, deviceScaleFactor: 3, mobile: c.mobile !== false });
      await g.sleep(200);
      const s = await shown();
      assert.equal(s.picture, true, 'no picture in #turn');
      assert.deepEqual({ turn: s.turn, canvas: s.canvas }, { turn: c.turn, canvas: !c.turn }, c.name);
    }
  } finally {
    await game.close();
  }
}));
