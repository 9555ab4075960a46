// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's saves: a hi-score entered in the page is there after a reload,
// a damaged stored table gives the default table, and a browser that
// refuses storage still plays and says so once.
//
// The first case plays a whole Arcade level as a child who cannot aim (a
// catch or two is all the table needs), so it takes a level's time.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, after } = require('node:test');

const g = require('./lib/game');

const STORAGE_LINE = /^\[page\] storage unavailable$/;

// The profile the hi-score case saved its table in, for the damage cases.
let savedProfile = null;
after(() => { if (savedProfile) fs.rmSync(savedProfile, { recursive: true, force: true }); });

// From the menu to the hi-score table (Scores), as a still picture.
async function scoresPicture(game) {
  const from = game.log.mark();
  await g.press(game.page, 'ArrowDown');
  await g.sleep(300);
  await game.page.keyboard.press('Enter');
  await g.waitState(game, 11, 0, { from });
  await g.sleep(800);
  return g.stillPicture(game.page);
}

async function openOn(profile, query, launchOptions = {}) {
  return g.openGame(query, { launchOptions: { profile, ...launchOptions } });
}

// The default table's picture, from a profile that never saved one.
async function defaultTable() {
  const game = await g.openGame('trace=1');
  try {
    await g.waitMenu(game);
    await g.sleep(1000);
    return await scoresPicture(game);
  } finally {
    await game.close();
  }
}

// The pixels that differ outside what moves on either screen; what moves
// must be a small part of it (a button), or the comparison says nothing.
function describeDifference(a, b) {
  for (const k of [a.box, b.box]) {
    const area = k ? (k.x1 - k.x0 + 1) * (k.y1 - k.y0 + 1) : 0;
    assert.ok(area < 0.1 * 640 * 480, `the hi-score screen moves over ${JSON.stringify(k)}, more than a button`);
  }
  const d = g.differingOutside(a.rgb, b.rgb, [a.box, b.box]);
  return { d, boxes: JSON.stringify([a.box, b.box]) };
}

test('a hi-score entered in the page is there after a reload', async () => {
  const defaults = await defaultTable();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flitcatch-profile-'));
  const game = await openOn(profile, 'trace=1');
  try {
    await g.waitMenu(game);
    await g.sleep(1000);
    let from = game.log.mark();
    await g.startArcade(game);
    await game.page.keyboard.press('Enter');  // skips the intro
    await g.waitState(game, 1, 1, { from });
    from = game.log.mark();
    const ended = () => game.log.matching(/^\[fc\] state [23] level 1$/, from).length > 0;
    await g.playBlindly(game.page, 100000, ended);
    if (game.log.matching(/^\[fc\] state 2 level 1$/, from).length) {
      // The level butterfly itself was caught: on to level 2, and let its
      // time run out.
      await g.waitState(game, 6, 1, { ms: 60000, from });
      const next = game.log.mark();
      await game.page.keyboard.press('Space');
      await g.waitState(game, 5, 2, { from: next });
      await game.page.keyboard.press('Enter');
    }
    await g.waitState(game, 3, undefined, { ms: 130000, from });
    await g.sleep(1000);
    const over = game.log.mark();
    await game.page.keyboard.press('Space');
    await g.waitState(game, 11, undefined, { from: over });
    await g.sleep(1500);
    for (const key of ['KeyW', 'KeyE', 'KeyB']) {
      await game.page.keyboard.press(key);
      await g.sleep(200);
    }
    const typed = game.log.mark();
    await game.page.keyboard.press('Enter');
    await g.sleep(800);
    await game.page.keyboard.press('Enter');  // the OK button
    await g.waitState(game, 0, 0, { from: typed });
    await g.sleep(1000);
    const before = await scoresPicture(game);
    const changed = describeDifference(before, defaults);
    assert.ok(changed.d > 100, `the table after the game looks like the default one (${changed.d} pixels differ ` +
      `outside ${changed.boxes}): no score entered it`);

    const reloaded = game.log.mark();
    await game.page.reload({ waitUntil: 'load' });
    await g.waitMenu(game, reloaded);
    await g.sleep(1000);
    const after = await scoresPicture(game);
    const kept = describeDifference(after, before);
    assert.equal(kept.d, 0, `the table after the reload differs from the one before by ${kept.d} pixels`);
    assert.equal(game.log.matching(STORAGE_LINE).length, 0, 'the page said storage is unavailable');
    savedProfile = profile;
  } finally {
    await game.close();
    if (!savedProfile) fs.rmSync(profile, { recursive: true, force: true });
  }
});

// Replaces the stored users_list of every IDBFS database of the page's origin
// with the given bytes; the keys it replaced.
const DAMAGE = (b64) => `(async () => {
  const bytes = Uint8Array.from(atob(${JSON.stringify(b64)}), (c) => c.charCodeAt(0));
  const req = (r) => new Promise((ok, no) => { r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
  const done = (tx) => new Promise((ok, no) => { tx.oncomplete = ok; tx.onerror = () => no(tx.error); });
  const replaced = [];
  for (const { name } of await indexedDB.databases()) {
    const db = await req(indexedDB.open(name));
    if (db.objectStoreNames.contains('FILE_DATA')) {
      const keys = await req(db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys());
      for (const key of keys) {
        if (!String(key).endsWith('/flitcatch/users_list')) continue;
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        const entry = await req(store.get(key));
        store.put({ ...entry, timestamp: new Date(), contents: bytes }, key);
        await done(tx);
        replaced.push(name + ' ' + key);
      }
    }
    db.close();
  }
  return replaced;
})()`;

test('a damaged stored table gives the default table', async (t) => {
  assert.ok(savedProfile, 'needs the table the hi-score case saved');
  const defaults = await defaultTable();
  const noise = Buffer.alloc(1024);
  for (let i = 0; i < noise.length; ++i) noise[i] = (i * 151 + 17) & 0xff;
  const cases = [
    { name: '1024 bytes of noise', bytes: noise },
    { name: 'cut short to 100 bytes', bytes: noise.subarray(0, 100) },
    { name: 'empty', bytes: Buffer.alloc(0) },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      // Written before the game starts, from another document of the origin.
      const b = await g.launch({ profile: savedProfile });
      try {
        const page = await b.browser.newPage();
        await page.goto(new URL('recordings/expected.txt', g.ISOLATED).href);
        const replaced = await g.evaluateQuietly(page, DAMAGE(c.bytes.toString('base64')));
        assert.ok(replaced.length > 0, 'no stored users_list in the page\'s IndexedDB (IDBFS) to damage');
      } finally {
        await b.close();
      }
      const game = await openOn(savedProfile, 'trace=1');
      try {
        await g.waitMenu(game);
        await g.sleep(1000);
        const table = await scoresPicture(game);
        const d = describeDifference(table, defaults);
        assert.equal(d.d, 0, `the table differs from the default one by ${d.d} pixels outside ${d.boxes}`);
        assert.equal(game.log.matching(/^\[pageerror\]/).length, 0, game.log.tail());
      } finally {
        await game.close();
      }
    });
  }
});

test('a browser that refuses storage still plays and says so once', async () => {
  // Chromium's own setting: sites may keep no data (cookies blocked).
  const prefs = { profile: { default_content_setting_values: { cookies: 2 } } };
  const game = await g.openGame('trace=1', { launchOptions: { prefs } });
  try {
    await g.waitMenu(game);
    await g.sleep(1000);
    await g.startArcade(game);
    await game.page.keyboard.press('Enter');
    await g.waitState(game, 1, 1);
    await g.sleep(1000);
    const said = game.log.matching(STORAGE_LINE).length;
    assert.equal(said, 1, `'[page] storage unavailable' came ${said} times`);
  } finally {
    await game.close();
  }
});
