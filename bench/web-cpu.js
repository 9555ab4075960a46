// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the web page's CPU goes in play, in Debian's chromium, headless
// (bench/web-cpu.sh serves the pages and runs it). For each page given, in
// turns (A, B, A, B, ...) so that the machine's load falls on all alike:
// a cold start with QUERY (by default a committed recording replayed at its
// own speed, so that every run shows the same game; empty: Enter four times
// as a child starts a game, then left alone), 12 s, then for SECONDS
//   - the CPU of each chromium process by kind (browser, renderer, GPU,
//     utility: audio, network, storage), and the renderer's by thread
//     (its main thread, the compositor, the workers, the audio thread...),
//     from /proc;
//   - presents per second on the canvas (the puts of one frame counted
//     once) and the gaps longer than one and a half 35 ms frames, with
//     when they came, beside the frames the program finished and showed
//     (its own log);
// and then, for PROFILE seconds more, the page's own thread in chromium's
// CPU profiler (the DevTools Profiler domain): its functions by self time.
// Prints, asserts nothing.
// Usage: node bench/web-cpu.js SECONDS RUNS PROFILE QUERY NAME=URL[@WxH]...
'use strict';

const fs = require('node:fs');
const b = require('../tests/web/lib/browser');
const { TICK, LOG_ON, read, statFields, processTree, median } = require('./web-bench-lib');

const [secondsArg, runsArg, profileArg, QUERY, ...pageArgs] = process.argv.slice(2);
const SECONDS = Number(secondsArg);
const RUNS = Number(runsArg);
const PROFILE = Number(profileArg);
// NAME=URL, or NAME=URL@WxH for a viewport other than 800 x 600.
const PAGES = pageArgs.map((a) => {
  const i = a.indexOf('=');
  const [url, size = '800x600'] = a.slice(i + 1).split('@');
  const [width, height] = size.split('x').map(Number);
  return { name: a.slice(0, i), url, width, height };
});
const FRAME_MS = 35;

// Counts the canvas' presents on the page's thread: puts less than 5 ms
// apart are one frame's rectangles.
const COUNT_PRESENTS = `(() => {
  const times = [];
  self.__fcPresents = times;
  const wrap = (proto, name) => {
    if (!proto || !proto[name]) return;
    const f = proto[name];
    proto[name] = function (...a) {
      const now = performance.now();
      if (this.canvas && this.canvas.id === 'canvas' && !(times.length && now - times[times.length - 1] < 5)) times.push(now);
      return f.apply(this, a);
    };
  };
  wrap(self.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'putImageData');
  wrap(self.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'drawImage');
})()`;

function kindOf(pid) {
  const cmd = (read(`/proc/${pid}/cmdline`) || '').split(/[\0 ]/);
  const type = (cmd.find((a) => a.startsWith('--type=')) || '').slice(7);
  if (!type) return 'browser';
  if (type === 'utility') {
    const sub = (cmd.find((a) => a.startsWith('--utility-sub-type=')) || '').slice(19);
    return `utility ${sub.replace(/\.mojom\..*$/, '')}`;
  }
  if (type === 'gpu-process') return 'gpu';
  return type;
}

// Ticks by process kind, and by "kind: thread name" for every thread.
function sample(root) {
  const byKind = new Map();
  const byThread = new Map();
  for (const pid of processTree(root)) {
    const kind = kindOf(pid);
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (_) { continue; }
    for (const tid of tasks) {
      const stat = read(`/proc/${pid}/task/${tid}/stat`);
      if (!stat) continue;
      const f = statFields(stat);
      const ticks = Number(f[11]) + Number(f[12]);
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\d+$/, 'N');
      byKind.set(kind, (byKind.get(kind) || 0) + ticks);
      const key = `${kind}: ${name}`;
      byThread.set(key, (byThread.get(key) || 0) + ticks);
    }
  }
  return { byKind, byThread };
}

const diff = (after, before) => {
  const out = new Map();
  for (const [k, v] of after) out.set(k, v - (before.get(k) || 0));
  return out;
};

async function profile(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
  await cdp.send('Profiler.start');
  await b.sleep(seconds * 1000);
  const { profile: p } = await cdp.send('Profiler.stop');
  await cdp.detach().catch(() => {});
  const byId = new Map(p.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const deltas = p.timeDeltas;
  for (let i = 0; i < p.samples.length; ++i) {
    const n = byId.get(p.samples[i]);
    const cf = n.callFrame;
    const file = cf.url ? cf.url.replace(/^.*\//, '') : '';
    const key = `${cf.functionName || '(anonymous)'}${file ? ` ${file}:${cf.lineNumber + 1}` : ''}`;
    self.set(key, (self.get(key) || 0) + (deltas[i + 1] || 0));
  }
  const wallUs = p.endTime - p.startTime;
  return { wallUs, self };
}

async function run(entry) {
  const br = await b.launch();
  try {
    const page = await br.browser.newPage();
    await page.setViewport({ width: entry.width, height: entry.height });
    await page.evaluateOnNewDocument(COUNT_PRESENTS);
    await page.evaluateOnNewDocument(LOG_ON);
    const log = new b.ConsoleLog(page);
    await page.goto(QUERY ? `${entry.url}?${QUERY}` : entry.url, { waitUntil: 'load' });
    await log.waitFor(/^\[fc\] menu$/, { ms: 120000, what: "'[fc] menu'" });
    if (!QUERY) {
      for (let i = 0; i < 4; ++i) { await page.keyboard.press('Enter'); await b.sleep(600); }
      await b.sleep(9600);
    } else {
      await b.sleep(12000);
    }
    const from = await b.evaluateQuietly(page, 'self.__fcPresents.length');
    const logFrom = log.mark();
    const before = sample(br.pid);
    const t0 = Date.now();
    await b.sleep(SECONDS * 1000);
    const wall = (Date.now() - t0) / 1000;
    const after = sample(br.pid);
    const times = await b.evaluateQuietly(page, `self.__fcPresents.slice(${from})`);
    const gaps = [];
    for (let i = 1; i < times.length; ++i) {
      const gap = times[i] - times[i - 1];
      if (gap > 1.5 * FRAME_MS) gaps.push({ at: (times[i - 1] - times[0]) / 1000, ms: gap });
    }
    const stats = log.matching(/^present: \d+ frames/, logFrom).map((l) => l.text.match(/(\d+) frames, (\d+) shown.* in (\d+) ms/));
    const frames = stats.reduce((a, m) => a + Number(m[1]), 0);
    const shown = stats.reduce((a, m) => a + Number(m[2]), 0);
    const logMs = stats.reduce((a, m) => a + Number(m[3]), 0);
    const prof = PROFILE > 0 ? await profile(page, PROFILE) : null;
    return {
      wall, fps: times.length / wall, gaps, prof, frames, shown, logMs,
      byKind: diff(after.byKind, before.byKind), byThread: diff(after.byThread, before.byThread),
    };
  } finally {
    await br.close();
  }
}

const pct = (ticks, wall) => (100 * ticks) / TICK / wall;

function report(name, runs) {
  console.log(`\n== ${name}${QUERY ? `?${QUERY}` : ', left alone'}: ${SECONDS} s of play, ${runs.length} runs (median, then each run), % of one core`);
  const total = runs.map((r) => pct([...r.byKind.values()].reduce((a, c) => a + c, 0), r.wall));
  console.log(`  ${'all chromium processes'.padEnd(44)} ${median(total).toFixed(2).padStart(6)}  (${total.map((x) => x.toFixed(2)).join(', ')})`);
  for (const table of ['byKind', 'byThread']) {
    const keys = new Set(runs.flatMap((r) => [...r[table].keys()]));
    const rows = [...keys].map((k) => {
      const each = runs.map((r) => pct(r[table].get(k) || 0, r.wall));
      return { k, each, m: median(each) };
    }).filter((row) => row.each.some((x) => x >= 0.05)).sort((x, y) => y.m - x.m);
    console.log(table === 'byKind' ? '  by process:' : '  by thread:');
    for (const row of rows) console.log(`    ${row.k.padEnd(42)} ${row.m.toFixed(2).padStart(6)}  (${row.each.map((x) => x.toFixed(2)).join(', ')})`);
  }
  console.log(`  presents/s: ${runs.map((r) => r.fps.toFixed(2)).join(', ')}`);
  // A frame that changed nothing is finished but not presented: a gap of
  // two frames on the canvas is no dropped frame unless the game finished
  // fewer frames than its 35 ms clock asks for.
  console.log(`  the program's log, frames finished / shown: ${runs.map((r) => `${r.frames} / ${r.shown} in ${(r.logMs / 1000).toFixed(1)} s ` +
    `(${((1000 * r.frames) / r.logMs).toFixed(2)} finished/s, ${Math.round(r.logMs / FRAME_MS) - r.frames} short of one every 35 ms)`).join(', ')}`);
  for (const [i, r] of runs.entries()) {
    console.log(`  run ${i + 1}: ${r.gaps.length} gaps > 52.5 ms${r.gaps.length ? `: ${r.gaps.map((g) => `${g.ms.toFixed(0)} ms at ${g.at.toFixed(1)} s`).join(', ')}` : ''}`);
  }
  const profs = runs.map((r) => r.prof).filter(Boolean);
  if (profs.length) {
    const all = new Map();
    let wallUs = 0;
    for (const p of profs) {
      wallUs += p.wallUs;
      for (const [k, v] of p.self) all.set(k, (all.get(k) || 0) + v);
    }
    console.log(`  the page's thread in the CPU profiler, ${PROFILE} s a run: self time, % of the wall time`);
    for (const [k, v] of [...all].sort((x, y) => y[1] - x[1]).slice(0, 18)) {
      console.log(`    ${((100 * v) / wallUs).toFixed(2).padStart(6)}  ${k}`);
    }
  }
}

(async () => {
  const results = new Map(PAGES.map((p) => [p.name, []]));
  for (let i = 0; i < RUNS; ++i) {
    for (const p of PAGES) results.get(p.name).push(await run(p));
  }
  for (const p of PAGES) report(`${p.name} (${p.url}, ${p.width} x ${p.height})`, results.get(p.name));
})().catch((e) => { console.error(e.stack); process.exit(1); });
