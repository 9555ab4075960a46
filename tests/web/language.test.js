// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The page in the child's language: ?lang= and the browser's languages
// choose the language of the first menu frame, only that language's pack is
// downloaded before it, the flag on the menu fetches the next language's
// pack when it is clicked, and the flag's choice is kept for the next visit
// (whose page downloads that language's pack, not the browser's); the flag goes
// round every language, each pack fetched once.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const g = require('./lib/game');

const ARTIFACTS = process.env.FC_WEB_ARTIFACTS || path.join(os.tmpdir(), 'flitcatch-web-artifacts');
const LANGUAGE_LINE = /^\[fc\] language (\S+)$/;
const PACK_LINE = /^\[page\] loaded (lang-\S+\.pack) \d+ \d+$/;

// The browser's languages, as its settings give them to navigator.languages.
const browserLanguages = (tags) => ({ prefs: { intl: { accept_languages: tags } } });

// The language the game loaded its pictures in before its first menu frame,
// and the language packs the page downloaded by then.
async function firstMenu(game, from = 0) {
  const menu = await g.waitMenu(game, from);
  const before = game.log.lines.slice(from, game.log.lines.indexOf(menu));
  const languages = before.map((l) => LANGUAGE_LINE.exec(l.text)).filter(Boolean).map((m) => m[1]);
  const packs = before.map((l) => PACK_LINE.exec(l.text)).filter(Boolean).map((m) => m[1]);
  return { language: languages[languages.length - 1], packs };
}

test('the first menu speaks the language the page chose, with only its pack downloaded', async (t) => {
  const cases = [
    { name: '?lang=de', query: 'lang=de', expect: 'de', packs: ['lang-de.pack'] },
    { name: 'a browser in fr-FR', browser: 'fr-FR,fr', expect: 'fr', packs: ['lang-fr.pack'] },
    { name: 'a browser in de-AT', browser: 'de-AT', expect: 'de', packs: ['lang-de.pack'] },
    { name: 'a browser in pt-BR', browser: 'pt-BR,pt', expect: 'pt_BR', packs: ['lang-pt_BR.pack'] },
    { name: 'a browser in Japanese, then Dutch', browser: 'ja,nl-BE', expect: 'nl', packs: ['lang-nl.pack'] },
    { name: 'a browser in Japanese only', browser: 'ja', expect: 'en', packs: [] },
    { name: 'an unknown ?lang=xx in a French browser', query: 'lang=xx', browser: 'fr-FR', expect: 'en', packs: [] },
    { name: '?lang=es in a French browser', query: 'lang=es', browser: 'fr-FR', expect: 'es', packs: ['lang-es.pack'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const launchOptions = c.browser ? browserLanguages(c.browser) : {};
      const game = await g.openGame(`trace=1${c.query ? `&${c.query}` : ''}`, { launchOptions });
      try {
        if (c.browser) {
          const first = await g.evaluateQuietly(game.page, 'navigator.languages[0]');
          assert.equal(first, c.browser.split(',')[0], 'the browser was not given its languages');
        }
        const menu = await firstMenu(game);
        assert.equal(menu.language, c.expect, 'the language of the first menu');
        assert.deepEqual(menu.packs, c.packs, 'the language packs downloaded before the menu');
      } finally {
        await game.close();
      }
    });
  }
});

test('?lang=de draws the menu as the desktop build draws it with --language de', () =>
  g.openGame('replay=menu-still&lang=de').then(async (game) => {
    try {
      const file = process.env.FC_WEB_DESKTOP_MENU_DE;
      assert.ok(file && fs.existsSync(file), 'no German desktop menu frame (FC_WEB_DESKTOP_MENU_DE)');
      const desktop = fs.readFileSync(file);
      const english = fs.readFileSync(process.env.FC_WEB_DESKTOP_MENU);
      // The frame really is another language's: else the comparison says nothing.
      assert.notEqual(g.pictureDifference(desktop, english).differing, 0, 'the desktop drew German as English');
      await g.waitMenu(game);
      await g.sleep(2500);  // the recording draws the menu at 200 ms, then holds it
      const shot = await g.canvasPixels(game.page);
      const d = g.pictureDifference(shot.rgb, desktop);
      if (d.differing) {
        g.writePpm(path.join(ARTIFACTS, 'menu-de-page.ppm'), shot.rgb);
        g.writePpm(path.join(ARTIFACTS, 'menu-de-desktop.ppm'), desktop);
      }
      assert.equal(d.differing, 0, `${d.differing} pixels differ from the desktop's German menu, the first at ` +
        `(${d.first?.x}, ${d.first?.y}): page ${d.first?.a} desktop ${d.first?.b}; pictures in ${ARTIFACTS}`);
    } finally {
      await game.close();
    }
  }));

// The language flag (app/language_flag.h: 588, 8, top right; 44 x 30): what
// it shows changes with the language, so pictures are compared without it.
const FLAG_BOX = { x0: 588, y0: 8, x1: 588 + 43, y1: 8 + 29 };

// Clicks the language flag.
async function clickFlag(page) {
  const rect = await g.evaluateQuietly(page, `(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, scale: r.width / 640 };
  })()`);
  await page.mouse.click(rect.x + (588 + 12) * rect.scale, rect.y + (8 + 8) * rect.scale);
}

test('the flag fetches the next language\'s pack, the menu changes, and the choice is kept', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flitcatch-profile-'));
  try {
    // An English browser: no language pack before the menu.
    let game = await g.openGame('trace=1', { launchOptions: { profile, ...browserLanguages('en-GB') } });
    try {
      const menu = await firstMenu(game);
      assert.equal(menu.language, 'en');
      assert.deepEqual(menu.packs, []);
      await g.sleep(1500);
      const english = await g.stillPicture(game.page);
      const from = game.log.mark();
      await clickFlag(game.page);
      await game.log.waitFor(/^\[page\] loaded lang-fr\.pack \d+ \d+$/, { from, what: "'[page] loaded lang-fr.pack'" });
      await game.log.waitFor(/^\[fc\] language fr$/, { from, what: "'[fc] language fr'" });
      await g.sleep(1500);
      const french = await g.stillPicture(game.page);
      const changed = g.differingOutside(english.rgb, french.rgb, [english.box, french.box, FLAG_BOX]);
      assert.ok(changed > 1000, `the menu changed by only ${changed} pixels after the flag`);
      // The settings are written back to the browser's storage after the save.
      await g.sleep(1500);
    } finally {
      await game.close();
    }

    // The next visit, in a browser now in German: the saved choice outranks
    // the browser's languages, and only its pack is downloaded...
    game = await g.openGame('trace=1', { launchOptions: { profile, ...browserLanguages('de-DE') } });
    try {
      const menu = await firstMenu(game);
      assert.equal(menu.language, 'fr', 'the flag\'s choice after a new start');
      assert.deepEqual(menu.packs, ['lang-fr.pack'], 'the language packs downloaded before the menu');
    } finally {
      await game.close();
    }

    // ...and ?lang= outranks the saved choice, for that visit.
    game = await g.openGame('trace=1&lang=de', { launchOptions: { profile, ...browserLanguages('en-GB') } });
    try {
      const menu = await firstMenu(game);
      assert.equal(menu.language, 'de', '?lang= beside a saved choice');
    } finally {
      await game.close();
    }
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('the flag goes round every language and back, fetching each pack once', () =>
  g.openGame('trace=1', { launchOptions: browserLanguages('en-GB') }).then(async (game) => {
    try {
      await firstMenu(game);
      await g.sleep(1000);
      const english = await g.stillPicture(game.page);
      let before = english;
      const order = ['fr', 'de', 'es', 'it', 'pt_BR', 'nl', 'pl', 'en'];
      for (const code of order) {
        const from = game.log.mark();
        await clickFlag(game.page);
        await game.log.waitFor(new RegExp(`^\\[fc\\] language ${code}$`), { from, what: `'[fc] language ${code}'` });
        await g.sleep(500);
        const now = await g.stillPicture(game.page);
        // Each language's menu has words of its own: its pack was read.
        const changed = g.differingOutside(before.rgb, now.rgb, [before.box, now.box, FLAG_BOX]);
        assert.ok(changed > 1000, `the menu changed by only ${changed} pixels for ${code}`);
        before = now;
      }
      const back = g.differingOutside(english.rgb, before.rgb, [english.box, before.box]);
      assert.equal(back, 0, `the English menu after the round differs from the first by ${back} pixels`);
      const fetched = game.log.matching(PACK_LINE).map((l) => PACK_LINE.exec(l.text)[1]);
      assert.deepEqual(fetched, order.slice(0, 7).map((code) => `lang-${code}.pack`), 'the language packs fetched');
      assert.deepEqual(game.log.matching(/^\[pageerror\]/).map((l) => l.text), [], 'errors on the page');
    } finally {
      await game.close();
    }
  }));
