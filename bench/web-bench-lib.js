// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the web page's benchmarks (web-measure.js, web-cpu.js) share: the
// program's own log switched on in the page, and chromium's processes read
// from /proc.
'use strict';

const fs = require('node:fs');

const TICK = 100;  // clock ticks per second in /proc/PID/stat

// The program's own log (FLITCATCH_LOG), for its "present:" lines: the
// frames the game finished and those the window showed, every 5 s.
const LOG_ON = `(() => {
  let m;
  Object.defineProperty(self, 'Module', {
    configurable: true,
    get() { return m; },
    set(v) { m = v; v.preRun = [].concat(v.preRun || [], () => { ENV.FLITCATCH_LOG = '1'; }); },
  });
})()`;

// A /proc file's text, or null when the process is gone meanwhile.
const read = (file) => { try { return fs.readFileSync(file, 'utf8'); } catch (_) { return null; } };
// The fields of /proc/PID/stat after the command name (field 3 on).
const statFields = (text) => text.slice(text.lastIndexOf(')') + 2).split(' ');

// Every process under `root` (chromium's browser process).
function processTree(root) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    const stat = read(`/proc/${d}/stat`);
    if (stat) parent.set(Number(d), Number(statFields(stat)[1]));
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of parent) if (tree.has(ppid) && !tree.has(pid)) { tree.add(pid); grew = true; }
  }
  return [...tree];
}

const median = (xs) => { const s = [...xs].sort((a, c) => a - c); return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN; };

module.exports = { TICK, LOG_ON, read, statFields, processTree, median };
