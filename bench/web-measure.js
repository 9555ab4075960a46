// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The web page measured in Debian's chromium, headless (bench/web-measure.sh
// runs it beside the desktop build's figures). Prints, asserts nothing:
//   - every file the browser fetched, with the bytes that went over the wire
//     (gzip as serve.py, like a static host, sends it), by kind;
//   - navigation to the "[fc] menu" line, on 127.0.0.1 and on an emulated
//     4 Mbit/s, 40 ms link, and when the last file the loader fetches came;
//   - in play (Enter four times as a child starts a game, then left alone)
//     for SECONDS: presents per second counted on the canvas, the gaps longer
//     than one and a half 35 ms frames, the frames the game finished and
//     showed by its own log (a frame that changed nothing is not presented,
//     so a gap is a dropped frame only when the game finished fewer frames
//     than one every 35 ms), the CPU of
//     every chromium process (from /proc), and the page's memory
//     (performance.measureUserAgentSpecificMemory where chromium answers it,
//     the wasm memory, and the renderer's own footprint beside a blank
//     page's) beside the browser's PSS.
// Usage: node bench/web-measure.js URL [SECONDS] [RUNS]
'use strict';

const fs = require('node:fs');
const b = require('../tests/web/lib/browser');
const { TICK, LOG_ON, statFields, processTree, median } = require('./web-bench-lib');

const [url, secondsArg = '60', runsArg = '3'] = process.argv.slice(2);
const SECONDS = Number(secondsArg);
const RUNS = Number(runsArg);
const FRAME_MS = 35;

// Counts the canvas' presents on the main thread, whichever way the page
// draws: 2D puts and draws, WebGL texture uploads.
const COUNT_PRESENTS = `(() => {
  const times = [];
  self.__fcPresents = times;
  const wrap = (proto, name) => {
    if (!proto || !proto[name]) return;
    const f = proto[name];
    proto[name] = function (...a) {
      if (this.canvas && this.canvas.id === 'canvas') times.push(performance.now());
      return f.apply(this, a);
    };
  };
  wrap(self.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'putImageData');
  wrap(self.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'drawImage');
  for (const gl of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
    if (gl) { wrap(gl.prototype, 'texSubImage2D'); wrap(gl.prototype, 'texImage2D'); }
  }
})()`;

// The wasm memory the program made, so its size at the end of play (it
// grows only when the heap needs more) can be read.
const KEEP_MEMORY = `(() => {
  const M = WebAssembly.Memory;
  WebAssembly.Memory = function (...a) { const m = new M(...a); self.__fcMemory = m; return m; };
  WebAssembly.Memory.prototype = M.prototype;
})()`;

function kindOf(name) {
  const n = name.toLowerCase();
  if (/\.(ogg|oga|opus|flac|mp3)$/.test(n) || /tune|music/.test(n)) return 'tunes';
  if (/\.(ttf|otf|woff2?)$/.test(n)) return 'fonts';
  if (/\.(js|mjs|wasm|html|css)$/.test(n) || n.endsWith('/')) return 'code';
  if (/\.(png|jpe?g|gif|tga|bmp)$/.test(n) || /pic|image|gfx/.test(n)) return 'pictures';
  if (/sound|sfx|effect/.test(n)) return 'sounds';
  if (/licen|copying|\.txt$/.test(n)) return 'licences';
  return 'data packs';
}

// CPU ticks (user + system) by pid, and PSS in kB over the tree and over its
// renderers (the page's process, with its workers' threads).
function treeFigures(root) {
  const ticks = new Map();
  let pssKb = 0;
  let rendererKb = 0;
  let rendererAnonKb = 0;
  for (const pid of processTree(root)) {
    try {
      const f = statFields(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
      ticks.set(pid, Number(f[11]) + Number(f[12]));
      const m = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (!m) continue;
      pssKb += Number(m[1]);
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      rendererKb += Number(m[1]);
      // What chromium counts as a process' own footprint on Linux (its task
      // manager's "Memory footprint"): anonymous resident memory plus swap.
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      for (const key of ['RssAnon', 'VmSwap']) {
        const v = new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(status);
        if (v) rendererAnonKb += Number(v[1]);
      }
    } catch (_) { /* gone meanwhile */ }
  }
  return { ticks, pssKb, rendererKb, rendererAnonKb };
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);

// One cold start: a fresh profile, the files fetched, the menu's time.
async function load({ throttle = false, keep = false } = {}) {
  const br = await b.launch();
  const page = await br.browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const files = new Map();
  cdp.on('Network.responseReceived', (e) => files.set(e.requestId, {
    url: e.response.url, encoding: e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '',
    bytes: 0,
  }));
  cdp.on('Network.loadingFinished', (e) => { const f = files.get(e.requestId); if (f) f.bytes = e.encodedDataLength; });
  if (throttle) {
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 40, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8,
    });
  }
  await page.evaluateOnNewDocument(COUNT_PRESENTS);
  await page.evaluateOnNewDocument(LOG_ON);
  await page.evaluateOnNewDocument(KEEP_MEMORY);
  const log = new b.ConsoleLog(page);
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const menu = await log.waitFor(/^\[fc\] menu$/, { ms: 120000, what: "'[fc] menu'" });
  const result = { menuMs: menu.at - t0, files, log, t0 };
  if (keep) return { ...result, br, page };
  // What the loader fetches after the menu, on this link.
  await b.sleep(throttle ? 30000 : 5000);
  const loaded = log.matching(/^\[page\] loaded /);
  result.lastLoadedMs = loaded.length ? loaded.at(-1).at - t0 : NaN;
  await br.close();
  return result;
}

async function play(br, page, log) {
  for (let i = 0; i < 4; ++i) { await page.keyboard.press('Enter'); await b.sleep(600); }
  await b.sleep(2000);
  const presentsBefore = await b.evaluateQuietly(page, 'self.__fcPresents.length');
  const cpuBefore = treeFigures(br.pid).ticks;
  const logFrom = log.mark();
  const start = Date.now();
  await b.sleep(SECONDS * 1000);
  const wall = (Date.now() - start) / 1000;
  const cpuAfter = treeFigures(br.pid);
  const times = await b.evaluateQuietly(page, `self.__fcPresents.slice(${presentsBefore})`);
  let ticks = 0;
  for (const [pid, t] of cpuAfter.ticks) ticks += t - (cpuBefore.get(pid) || 0);
  let longGaps = 0;
  let lost = 0;
  let longest = 0;
  for (let i = 1; i < times.length; ++i) {
    const gap = times[i] - times[i - 1];
    longest = Math.max(longest, gap);
    if (gap > 1.5 * FRAME_MS) { ++longGaps; lost += Math.round(gap / FRAME_MS) - 1; }
  }
  let uaMemory = null;
  try {
    uaMemory = await Promise.race([
      b.evaluateQuietly(page, 'performance.measureUserAgentSpecificMemory().then((m) => m.bytes)'),
      b.sleep(10000).then(() => 'no answer within 10 s'),
    ]);
  } catch (e) {
    uaMemory = `unavailable (${e.message.split('\n')[0]})`;
  }
  const wasmBytes = await b.evaluateQuietly(page, 'self.__fcMemory ? self.__fcMemory.buffer.byteLength : null');
  const stats = log.matching(/^present: \d+ frames/, logFrom).map((l) => l.text.match(/(\d+) frames, (\d+) shown.* in (\d+) ms/));
  const finished = stats.reduce((a, m) => a + Number(m[1]), 0);
  const shown = stats.reduce((a, m) => a + Number(m[2]), 0);
  const logMs = stats.reduce((a, m) => a + Number(m[3]), 0);
  const dropped = Math.round(logMs / FRAME_MS) - finished;
  const fps = times.length / wall;
  return { fps, presents: times.length, finished, shown, logMs, dropped, longGaps, lost, longest, cpu: (100 * ticks) / TICK / wall, uaMemory, wasmBytes,
    pssKb: cpuAfter.pssKb, rendererKb: cpuAfter.rendererKb, rendererAnonKb: cpuAfter.rendererAnonKb, states: log.matching(/^\[fc\] state /).map((l) => l.text) };
}

// The renderer of a page with nothing on it, in the same browser set-up: what
// chromium's renderer costs before any page of ours.
async function blankRenderer() {
  const br = await b.launch();
  try {
    const page = await br.browser.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.goto('data:text/html,<p>blank</p>', { waitUntil: 'load' });
    await b.sleep(3000);
    return treeFigures(br.pid);
  } finally {
    await br.close();
  }
}

(async () => {
  console.log(`web page ${url}, ${RUNS} cold starts each, ${SECONDS} s of play`);
  const local = [];
  for (let i = 0; i < RUNS; ++i) local.push(await load());
  const slow = [];
  for (let i = 0; i < RUNS; ++i) slow.push(await load({ throttle: true }));

  console.log('\ndownloaded, first cold start on 127.0.0.1 (the menu up, then 5 s more)');
  const byKind = new Map();
  let total = 0;
  const rows = [...local[0].files.values()].filter((f) => !f.url.startsWith('data:'));
  for (const f of rows.sort((x, y) => y.bytes - x.bytes)) {
    const name = new URL(f.url).pathname;
    const kind = kindOf(name);
    byKind.set(kind, (byKind.get(kind) || 0) + f.bytes);
    total += f.bytes;
    console.log(`  ${mb(f.bytes).padStart(8)} MB  ${(f.encoding || '-').padEnd(5)} ${kind.padEnd(10)} ${name}`);
  }
  console.log(`  ${mb(total).padStart(8)} MB  in all`);
  for (const [kind, bytes] of [...byKind].sort((x, y) => y[1] - x[1])) console.log(`  ${mb(bytes).padStart(8)} MB  ${kind}`);

  const ms = (xs) => `median ${median(xs)} ms (${xs.join(', ')})`;
  console.log('\nnavigation to [fc] menu');
  console.log(`  127.0.0.1:            ${ms(local.map((r) => r.menuMs))}`);
  console.log(`  4 Mbit/s, 40 ms:      ${ms(slow.map((r) => r.menuMs))}`);
  console.log(`  last file the loader fetched, 4 Mbit/s: ${ms(slow.map((r) => r.lastLoadedMs))}`);

  const plays = [];
  for (let i = 0; i < RUNS; ++i) {
    const r = await load({ keep: true });
    try {
      plays.push(await play(r.br, r.page, r.log));
    } finally {
      await r.br.close();
    }
  }
  console.log(`\nin play, ${SECONDS} s (medians over ${RUNS} runs)`);
  console.log(`  presents/s:           ${median(plays.map((p) => p.fps)).toFixed(1)} (${plays.map((p) => p.fps.toFixed(1)).join(', ')})`);
  console.log(`  gaps > 52.5 ms:       ${plays.map((p) => p.longGaps).join(', ')}; frames not presented in them: ${plays.map((p) => p.lost).join(', ')}; longest gap ${plays.map((p) => p.longest.toFixed(0)).join(', ')} ms`);
  console.log(`  frames by the game's log: ${plays.map((p) => `${p.finished} finished, ${p.shown} shown in ${(p.logMs / 1000).toFixed(1)} s, ${p.dropped} short of one every 35 ms`).join('; ')}`);
  console.log(`  chromium CPU:         ${median(plays.map((p) => p.cpu)).toFixed(1)} % of one core, every process (${plays.map((p) => p.cpu.toFixed(1)).join(', ')})`);
  console.log(`  page memory:          ${plays.map((p) => (typeof p.uaMemory === 'number' ? `${mb(p.uaMemory)} MB` : String(p.uaMemory))).join(', ')} (measureUserAgentSpecificMemory)`);
  console.log(`  wasm memory:          ${plays.map((p) => (p.wasmBytes ? `${mb(p.wasmBytes)} MB` : '?')).join(', ')} (the heap at the end of play)`);
  const blank = await blankRenderer();
  console.log(`  renderer footprint:   ${plays.map((p) => `${(p.rendererAnonKb / 1000).toFixed(0)} MB`).join(', ')} (the page's process: anonymous memory plus swap, as chromium's task manager counts it); a blank page's ${(blank.rendererAnonKb / 1000).toFixed(0)} MB, so the page's own ${plays.map((p) => ((p.rendererAnonKb - blank.rendererAnonKb) / 1000).toFixed(0)).join(', ')} MB`);
  console.log(`  renderer PSS:         ${plays.map((p) => `${(p.rendererKb / 1000).toFixed(0)} MB`).join(', ')} (shared library pages shared out); a blank page's ${(blank.rendererKb / 1000).toFixed(0)} MB`);
  console.log(`  chromium PSS:         ${plays.map((p) => `${(p.pssKb / 1000).toFixed(0)} MB`).join(', ')} (every process)`);
  console.log(`  states seen:          ${plays[0]?.states.join('; ') || '(no trace)'}`);
})().catch((e) => { console.error(e.stack); process.exit(1); });
