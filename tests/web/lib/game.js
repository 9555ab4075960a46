// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The web game as the tests drive it: a page opened on one of the servers
// run.sh started, its console, and the few ways a child moves through it.
'use strict';

const browserlib = require('./browser');

const { ConsoleLog, canvasPixels, evaluateQuietly, launch, press, sleep } = browserlib;

// The servers run.sh started: with the isolation headers, and without them.
const ISOLATED = process.env.FC_WEB_URL;
const PLAIN = process.env.FC_WEB_URL_PLAIN;
// A cold start under load (two cores, a sanitizer build beside it) takes a
// while before the menu.
const MENU_MS = Number(process.env.FC_WEB_MENU_MS || 60000);

function pageUrl(base, query = '') {
  return new URL(`index.html${query ? `?${query}` : ''}`, base).href;
}

// A browser with the page open at `query`; `close()` ends both.
// `beforePage` is a script that runs in the page before any of its own.
async function openGame(query = '', { base = ISOLATED, launchOptions = {}, beforePage = '' } = {}) {
  const b = await launch(launchOptions);
  try {
    const page = await b.browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    if (beforePage) await page.evaluateOnNewDocument(beforePage);
    const log = new ConsoleLog(page);
    await page.goto(pageUrl(base, query), { waitUntil: 'load' });
    return { ...b, page, log };
  } catch (e) {
    await b.close();
    throw e;
  }
}

function waitMenu(game, from = 0) {
  return game.log.waitFor(/^\[fc\] menu$/, { ms: MENU_MS, from, what: "'[fc] menu'" });
}

// "[fc] state S level L" (trace lines).
function waitState(game, state, level, { ms = 15000, from = 0 } = {}) {
  const re = new RegExp(`^\\[fc\\] state ${state} level ${level === undefined ? '\\d+' : level}$`);
  return game.log.waitFor(re, { ms, from, what: `'[fc] state ${state} level ${level ?? 'L'}'` });
}

// From the menu to Arcade level 1's intro: Start, then Arcade.
async function startArcade(game) {
  const from = game.log.mark();
  await game.page.keyboard.press('Enter');
  await sleep(600);
  await game.page.keyboard.press('Enter');
  return waitState(game, 5, 1, { from });
}

// Pictures of a screen over a second and a half: the one the screen shows,
// and the box around what moved meanwhile (the menu's trembling button, the
// hi-score screen's jittering OK), grown by a few pixels; null when nothing
// moved.
async function stillPicture(page, { shots = 6, gapMs = 300 } = {}) {
  const first = await canvasPixels(page);
  let box = null;
  for (let n = 1; n < shots; ++n) {
    await sleep(gapMs);
    const next = await canvasPixels(page);
    for (let p = 0; p < 640 * 480; ++p) {
      const i = p * 3;
      if (first.rgb[i] === next.rgb[i] && first.rgb[i + 1] === next.rgb[i + 1] && first.rgb[i + 2] === next.rgb[i + 2]) {
        continue;
      }
      const x = p % 640;
      const y = Math.floor(p / 640);
      if (!box) box = { x0: x, y0: y, x1: x, y1: y };
      box.x0 = Math.min(box.x0, x); box.x1 = Math.max(box.x1, x);
      box.y0 = Math.min(box.y0, y); box.y1 = Math.max(box.y1, y);
    }
  }
  if (box) {
    const m = 4;
    box = { x0: Math.max(0, box.x0 - m), y0: Math.max(0, box.y0 - m), x1: Math.min(639, box.x1 + m), y1: Math.min(479, box.y1 + m) };
  }
  return { rgb: first.rgb, box };
}

// Pixels that differ between two pictures outside the boxes given.
function differingOutside(a, b, boxes) {
  let n = 0;
  const inside = (x, y) => boxes.some((k) => k && x >= k.x0 && x <= k.x1 && y >= k.y0 && y <= k.y1);
  for (let p = 0; p < 640 * 480; ++p) {
    const i = p * 3;
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    if (!inside(p % 640, Math.floor(p / 640))) ++n;
  }
  return n;
}

// The document's `#thanks` end page: shown, with its button.
function endPageShown(page) {
  return evaluateQuietly(page, `(() => {
    const t = document.getElementById('thanks');
    if (!t) return 'no #thanks';
    const s = getComputedStyle(t);
    if (s.display === 'none' || s.visibility === 'hidden' || t.hidden) return '#thanks is not shown';
    if (!document.getElementById('play-again')) return 'no #play-again';
    return 'shown';
  })()`);
}

// Plays Arcade as a child who cannot aim: walks one way then the other,
// sweeping the net and jumping now and then, for `ms` or until `until()`.
async function playBlindly(page, ms, until = () => false) {
  const end = Date.now() + ms;
  let right = true;
  while (Date.now() < end && !until()) {
    const arrow = right ? 'ArrowRight' : 'ArrowLeft';
    await page.keyboard.down(arrow);
    for (let i = 0; i < 10 && Date.now() < end && !until(); ++i) {
      await press(page, i % 5 === 4 ? 'ArrowUp' : 'Space', 60);
      await sleep(150);
    }
    await page.keyboard.up(arrow);
    right = !right;
  }
}

module.exports = {
  ISOLATED, PLAIN, MENU_MS, pageUrl, openGame, waitMenu, waitState, startArcade, stillPicture, differingOutside,
  endPageShown, playBlindly, ...browserlib,
};
