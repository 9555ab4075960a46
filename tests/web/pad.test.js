// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A pad in the web game. Puppeteer has no real pad: the page's Gamepad API
// is replaced by a fake standard pad that the test connects, presses and
// leans, as chromium shows a real one (no pad in navigator.getGamepads()
// until "gamepadconnected", then its buttons and axes, a new timestamp on
// each change).
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');

const g = require('./lib/game');
const { evaluateQuietly } = require('./lib/browser');

const FAKE_PAD = `(() => {
  let pad = null;
  navigator.getGamepads = () => [pad, null, null, null];
  const changed = () => { pad.timestamp = performance.now(); };
  self.__fcPad = {
    connect() {
      pad = {
        id: 'Fake pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
        timestamp: performance.now(), axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', { value: pad });
      window.dispatchEvent(event);
    },
    button(i, down) {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      changed();
    },
    // A stick passes through the values between, a reading a frame: SDL
    // takes an axis' first reading for where it rests.
    async axis(i, value) {
      const from = pad.axes[i];
      for (let step = 1; step <= 4; ++step) {
        pad.axes[i] = from + ((value - from) * step) / 4;
        changed();
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
  };
})()`;

// The standard mapping's buttons.
const A = 0;
const DPAD_RIGHT = 15;

async function press(game, button) {
  await evaluateQuietly(game.page, `self.__fcPad.button(${button}, true)`);
  await g.sleep(150);
  await evaluateQuietly(game.page, `self.__fcPad.button(${button}, false)`);
  await g.sleep(450);
}

const boy = /^\[fc\] boy x (\d+)$/;

async function boyWalksRight(game, lean, leanBack) {
  await g.sleep(500);
  const before = game.log.matching(boy).pop();
  assert.ok(before, 'no line of where the boy stands');
  const startX = Number(boy.exec(before.text)[1]);
  const from = game.log.mark();
  await evaluateQuietly(game.page, lean);
  await game.log.waitFor(
    { test: (text) => boy.test(text) && Number(boy.exec(text)[1]) >= startX + 48 },
    { ms: 5000, from, what: 'the boy 48 pixels right of where he stood' });
  await evaluateQuietly(game.page, leanBack);
}

test('a pad that connects at the menu starts a game and walks the boy', () => g.openGame('trace=1', { beforePage: FAKE_PAD })
  .then(async (game) => {
    try {
      await g.waitMenu(game);
      await g.sleep(1000);
      await evaluateQuietly(game.page, 'self.__fcPad.connect()');
      await g.sleep(300);
      // A on Start opens the mode menu, A again takes Arcade, A once more
      // skips the level's intro.
      let from = game.log.mark();
      await press(game, A);
      await press(game, A);
      await g.waitState(game, 5, 1, { from });
      from = game.log.mark();
      await press(game, A);
      await g.waitState(game, 1, 1, { from });

      const cases = [
        { name: 'the d-pad', lean: `self.__fcPad.button(${DPAD_RIGHT}, true)`, back: `self.__fcPad.button(${DPAD_RIGHT}, false)` },
        { name: 'the left stick', lean: 'self.__fcPad.axis(0, 1)', back: 'self.__fcPad.axis(0, 0)' },
      ];
      for (const c of cases) {
        await assert.doesNotReject(boyWalksRight(game, c.lean, c.back), `${c.name} held right`);
      }
    } finally {
      await game.close();
    }
  }));
