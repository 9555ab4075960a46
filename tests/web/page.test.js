// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The web game in Debian's chromium, headless: isolation, the first menu
// against the desktop build's, starting a level, the committed recordings,
// the sound's start and pace, leaving, and a hidden tab.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const g = require('./lib/game');

const ARTIFACTS = process.env.FC_WEB_ARTIFACTS || path.join(require('node:os').tmpdir(), 'flitcatch-web-artifacts');

// Runs `body(game)` on a fresh browser with the page open at `query`.
async function withGame(query, body, options) {
  const game = await g.openGame(query, options);
  try {
    return await body(game);
  } finally {
    await game.close();
  }
}

test('the page is cross-origin isolated', async (t) => {
  const cases = [
    { name: 'with the server\'s isolation headers', base: g.ISOLATED, worker: false },
    { name: 'through its service worker on a host without them', base: g.PLAIN, worker: true },
  ];
  for (const c of cases) {
    await t.test(c.name, () => withGame('', async (game) => {
      await g.waitMenu(game);
      const facts = await g.evaluateQuietly(game.page, `({
        isolated: self.crossOriginIsolated,
        controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
      })`);
      assert.equal(facts.isolated, true, `crossOriginIsolated is ${facts.isolated}`);
      if (c.worker) assert.equal(facts.controlled, true, 'the page is not under its service worker');
    }, { base: c.base }));
  }
});

// Whether two 8-bit pictures come from the same RGB565 one, however each
// widened its 5- and 6-bit channels: a channel widened to within one of
// v * 255 / max rounds back to v.
function sameInRgb565(a, b) {
  const back = (x, max) => Math.round((x * max) / 255);
  for (let i = 0; i < a.length; i += 3) {
    if (back(a[i], 31) !== back(b[i], 31) || back(a[i + 1], 63) !== back(b[i + 1], 63) ||
        back(a[i + 2], 31) !== back(b[i + 2], 31)) return false;
  }
  return true;
}

test('the menu is drawn as the desktop build draws it', () => withGame('replay=menu-still', async (game) => {
  const file = process.env.FC_WEB_DESKTOP_MENU;
  assert.ok(file && fs.existsSync(file), 'no desktop menu frame (FC_WEB_DESKTOP_MENU)');
  const desktop = fs.readFileSync(file);
  assert.equal(desktop.length, 640 * 480 * 3, 'the desktop frame is no 640 x 480 RGB picture');
  await g.waitMenu(game);
  // The recording draws the menu at its 200 ms update and then holds the
  // clock, so the picture stays as drawn for ten seconds.
  await g.sleep(2500);
  const shot = await g.canvasPixels(game.page);
  assert.deepEqual([shot.width, shot.height], [640, 480], 'the canvas\' backing size');
  const d = g.pictureDifference(shot.rgb, desktop);
  if (d.differing) {
    g.writePpm(path.join(ARTIFACTS, 'menu-page.ppm'), shot.rgb);
    g.writePpm(path.join(ARTIFACTS, 'menu-desktop.ppm'), desktop);
  }
  assert.equal(d.differing, 0, `${d.differing} pixels differ from the desktop's (${(d.share * 100).toFixed(2)} %), ` +
    `the first at (${d.first?.x}, ${d.first?.y}): page ${d.first?.a} desktop ${d.first?.b}; ` +
    `${sameInRgb565(shot.rgb, desktop) ? 'the same RGB565 picture, widened to 8 bits another way' : 'another picture'}; ` +
    `pictures in ${ARTIFACTS}`);
}));

// The replay's "screen" hash of a canvas: each pixel narrowed back to the
// frame's RGB565 (the canvas widens each channel, v * 255 / max rounded),
// hashed as the program hashes its back buffer (FNV-1a over each pixel as a
// little-endian 64-bit word).
function screenHash(rgb) {
  const prime = 1099511628211n;
  const mask = (1n << 64n) - 1n;
  let h = 14695981039346656037n;
  const back = (x, max) => Math.round((x * max) / 255);
  for (let i = 0; i < rgb.length; i += 3) {
    let v = (back(rgb[i], 31) << 11) | (back(rgb[i + 1], 63) << 5) | back(rgb[i + 2], 31);
    for (let b = 0; b < 8; ++b, v >>= 8) h = ((h ^ BigInt(v & 0xff)) * prime) & mask;
  }
  return h.toString(16).padStart(16, '0');
}

// Play puts only the changed parts of each frame on the canvas; after
// hundreds of such frames the canvas must still hold the whole frame.
test('after play the canvas holds the frame the game drew', () => withGame('replay=play-still&trace=1', async (game) => {
  await g.waitState(game, 2, 2, { ms: g.MENU_MS + 30000 });
  // The recording holds its clock from its frame 400: the picture stops.
  let shot = await g.canvasPixels(game.page);
  let still = false;
  for (let tries = 0; !still && tries < 60; ++tries) {
    await g.sleep(700);
    const next = await g.canvasPixels(game.page);
    still = g.pictureDifference(shot.rgb, next.rgb).differing === 0;
    shot = next;
  }
  assert.ok(still, 'the picture never stopped changing while the clock was held');
  const end = await game.log.waitFor(/replay ended after frame 1000 \(screen [0-9a-f]{16}/,
    { ms: 60000, what: 'the end of the replay' });
  const want = /screen ([0-9a-f]{16})/.exec(end.text)[1];
  const got = screenHash(shot.rgb);
  if (got !== want) g.writePpm(path.join(ARTIFACTS, 'play-still-page.ppm'), shot.rgb);
  assert.equal(got, want, `the canvas is not the game's back buffer; picture in ${ARTIFACTS}`);
}));

test('Enter, Enter starts Arcade level 1', () => withGame('trace=1', async (game) => {
  await g.waitMenu(game);
  await g.sleep(1000);
  const menu = await g.canvasPixels(game.page);
  await g.startArcade(game);
  await g.sleep(500);
  const intro = await g.canvasPixels(game.page);
  // The menu's trembling button alone changes a few per cent of the picture.
  const d = g.pictureDifference(menu.rgb, intro.rgb);
  assert.ok(d.share > 0.3, `only ${(d.share * 100).toFixed(1)} % of the canvas changed after the state line`);
}));

// "NAME screen ..., level L" lines.
function expectedLines() {
  const file = process.env.FC_WEB_EXPECTED;
  assert.ok(file && fs.existsSync(file), 'no expected.txt (FC_WEB_EXPECTED)');
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => {
    const space = line.indexOf(' ');
    return { name: line.slice(0, space), rest: line.slice(space + 1) };
  });
}

test('each committed recording replays to its committed hashes', async (t) => {
  const recordings = fs.readdirSync(process.env.FC_WEB_RECORDINGS).filter((f) => f.endsWith('.rec'));
  const expected = expectedLines();
  assert.ok(recordings.length > 0, 'no recordings');
  for (const file of recordings) {
    const name = file.replace(/\.rec$/, '');
    await t.test(name, () => withGame(`timedemo=${encodeURIComponent(name)}`, async (game) => {
      const want = expected.find((e) => e.name === name);
      assert.ok(want, `${name} has no line in expected.txt`);
      const line = await game.log.waitFor(/^timedemo: /, { ms: 300000, what: 'a timedemo line' });
      const got = line.text.slice(line.text.indexOf('screen '));
      assert.equal(got, want.rest);
    }));
  }
});

test('the sound starts with the first key and keeps time over 10 s of play', () => withGame('trace=1', async (game) => {
  await g.waitMenu(game);
  await g.sleep(1500);
  const states = () => game.log.matching(/^\[page\] audio (suspended|running)/).map((l) => l.text);
  assert.ok(states().length > 0, 'no [page] audio line before the first key');
  assert.equal(states().at(-1), '[page] audio suspended', `before any key: ${states().join(', ')}`);
  assert.ok(!states().includes('[page] audio running'), `running before any key: ${states().join(', ')}`);
  const from = game.log.mark();
  await g.startArcade(game);
  await game.log.waitFor(/^\[page\] audio running$/, { ms: 5000, from, what: "'[page] audio running' after the first key" });
  await game.page.keyboard.press('Enter');  // skips the intro
  const playFrom = game.log.mark();
  await g.waitState(game, 1, 1, { from });
  const counts = /^\[fc\] audio callbacks (\d+) late (\d+)$/;
  const playing = g.playBlindly(game.page, 16000);
  const first = await game.log.waitFor(counts, { ms: 8000, from: playFrom, what: 'an audio line in play' });
  const firstIndex = game.log.lines.indexOf(first);
  let last;
  for (;;) {
    last = await game.log.waitFor(counts, { ms: 8000, from: game.log.lines.indexOf(last ?? first) + 1, what: 'the next audio line' });
    if (last.at - first.at >= 10000) break;
  }
  await playing;
  const [, n0, late0] = counts.exec(first.text).map(Number);
  const [, n1, late1] = counts.exec(last.text).map(Number);
  assert.ok(n1 > n0, `the callback did not run: ${first.text} .. ${last.text}`);
  assert.equal(late1 - late0, 0, `late callbacks over ${((last.at - first.at) / 1000).toFixed(1)} s of play: ` +
    game.log.lines.slice(firstIndex).filter((l) => counts.test(l.text)).map((l) => l.text).join('; '));
}));

test('leaving shows the end page, whose button plays again', async (t) => {
  const cases = [
    { name: 'Y', keys: async (page) => page.keyboard.press('KeyY') },
    {
      name: 'Exit, then Yes',
      keys: async (page) => {
        for (let i = 0; i < 3; ++i) { await g.press(page, 'ArrowDown'); await g.sleep(300); }
        await page.keyboard.press('Enter');
        await g.sleep(800);
        await g.press(page, 'ArrowLeft');
        await g.sleep(300);
        await page.keyboard.press('Enter');
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => withGame('', async (game) => {
      await g.waitMenu(game);
      await g.sleep(1000);
      await c.keys(game.page);
      const ended = await game.log.waitFor(/^\[page\] ended status -?\d+$/, { ms: 10000, what: "'[page] ended status N'" });
      assert.equal(ended.text, '[page] ended status 0');
      assert.equal(await g.endPageShown(game.page), 'shown');
      const from = game.log.mark();
      await game.page.click('#play-again');
      await g.waitMenu(game, from);
    }));
  }
});

test('a hidden tab pauses the game', () => withGame('trace=1', async (game) => {
  await g.waitMenu(game);
  await g.startArcade(game);
  const from = game.log.mark();
  await game.page.keyboard.press('Enter');
  await g.waitState(game, 1, 1, { from });
  await g.sleep(1500);
  assert.equal(game.log.matching(/^\[fc\] state 10 /).length, 0, 'paused before the tab was hidden');
  const hiddenFrom = game.log.mark();
  await g.evaluateQuietly(game.page, `(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
  await g.waitState(game, 10, 1, { ms: 5000, from: hiddenFrom });
}));
