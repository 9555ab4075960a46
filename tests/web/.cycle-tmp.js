// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
process.env.FC_WEB_URL = process.argv[2];
const g = require('/work/wt-weblang/tests/web/lib/game');
(async () => {
  const game = await g.openGame('trace=1');
  try {
    await g.waitMenu(game);
    await g.sleep(1000);
    for (let i = 0; i < 9; ++i) {
      const from = game.log.mark();
      const rect = await g.evaluateQuietly(game.page, `(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, s: r.width / 640 }; })()`);
      await game.page.mouse.click(rect.x + 600 * rect.s, rect.y + 16 * rect.s);
      const l = await game.log.waitFor(/^\[fc\] language /, { from, ms: 20000 });
      console.log(l.text, game.log.matching(/loaded lang-|pageerror|abort|waiting/, from).map((x) => x.text).join(' | '));
    }
  } finally { await game.close(); }
})().catch((e) => { console.error(e.message); process.exit(1); });
