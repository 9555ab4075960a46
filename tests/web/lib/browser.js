// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's chromium, headless, driven by puppeteer-core, and what the web
// tests and the benchmark read from it: the console lines of the page and of
// its workers, and the canvas' pixels.
//
// Nothing here calls page.evaluate: puppeteer evaluates as a user gesture,
// which would start the page's audio by itself. Reads go through the
// DevTools protocol with userGesture false instead (evaluateQuietly).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--window-size=800,600',
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A browser on a profile of its own (removed by close()). `profile` reuses
// a folder across launches, for what must survive a restart; `prefs` is
// written into the profile's Preferences file before the start; `args` are
// more command-line flags.
async function launch({ profile = null, prefs = null, args: extra = [] } = {}) {
  const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'flitcatch-chromium-'));
  if (prefs) {
    fs.mkdirSync(path.join(dir, 'Default'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'Default', 'Preferences'), JSON.stringify(prefs));
  }
  const args = [...FLAGS, ...extra, `--user-data-dir=${dir}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    dumpio: !!process.env.FC_WEB_DUMPIO,
  });
  return {
    browser,
    pid: browser.process().pid,
    async close() {
      const proc = browser.process();
      await browser.close().catch(() => {});
      if (proc && proc.exitCode === null) proc.kill('SIGKILL');
      if (!profile) fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Every console line of one page and of its workers, with the time it came.
class ConsoleLog {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    const add = (text) => {
      this.lines.push({ text, at: Date.now() });
      if (process.env.FC_WEB_VERBOSE) process.stderr.write(`  | ${text}\n`);
      this.waiters = this.waiters.filter((w) => !w.check());
    };
    page.on('console', (m) => add(m.text()));
    page.on('pageerror', (e) => add(`[pageerror] ${e.message}`));
  }

  // Lines matching `re` from index `from` on.
  matching(re, from = 0) {
    return this.lines.slice(from).filter((l) => re.test(l.text));
  }

  mark() {
    return this.lines.length;
  }

  // The first line matching `re` at or after `from`; rejects after `ms`
  // with `what` and the page's last lines.
  waitFor(re, { ms = 20000, from = 0, what = String(re) } = {}) {
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          const hit = this.lines.slice(from).find((l) => re.test(l.text));
          if (!hit) return false;
          clearTimeout(waiter.timer);
          resolve(hit);
          return true;
        },
      };
      if (waiter.check()) return;
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no ${what} within ${ms / 1000} s; the page's last lines:\n${this.tail()}`));
      }, ms);
      this.waiters.push(waiter);
    });
  }

  tail(n = 15) {
    return this.lines.slice(-n).map((l) => `    ${l.text}`).join('\n') || '    (none)';
  }
}

// Evaluates `expression` in the page's main frame without a user gesture;
// its value (JSON-able) or a thrown Error.
async function evaluateQuietly(page, expression) {
  const cdp = await page.createCDPSession();
  try {
    const r = await cdp.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (r.exceptionDetails) {
      throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    }
    return r.result.value;
  } finally {
    await cdp.detach().catch(() => {});
  }
}

// The canvas as 640 x 480 RGB bytes (drawn through a 2D canvas of its own, so
// that it reads a 2D or a WebGL canvas alike).
const CANVAS_RGB = `(() => {
  const c = document.getElementById('canvas');
  if (!c) throw new Error('no #canvas');
  const o = document.createElement('canvas');
  o.width = 640; o.height = 480;
  const g = o.getContext('2d');
  g.drawImage(c, 0, 0, 640, 480);
  const d = g.getImageData(0, 0, 640, 480).data;
  const rgb = new Uint8Array(640 * 480 * 3);
  for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }
  let s = '';
  for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return { width: c.width, height: c.height, rgb: btoa(s) };
})()`;

async function canvasPixels(page) {
  const v = await evaluateQuietly(page, CANVAS_RGB);
  return { width: v.width, height: v.height, rgb: Buffer.from(v.rgb, 'base64') };
}

// How two RGB pictures of the same size differ: the share of pixels that
// differ and the first one that does.
function pictureDifference(a, b) {
  let differing = 0;
  let first = null;
  for (let p = 0; p < a.length / 3; ++p) {
    const i = p * 3;
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first === null) {
        first = { x: p % 640, y: Math.floor(p / 640), a: [a[i], a[i + 1], a[i + 2]], b: [b[i], b[i + 1], b[i + 2]] };
      }
      ++differing;
    }
  }
  return { differing, share: differing / (a.length / 3), first };
}

// Writes RGB bytes as a PPM picture (for a failing comparison).
function writePpm(file, rgb, width = 640, height = 480) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
}

// A key as a child presses it: down, a moment, up (the game reads arrows
// from the held state).
async function press(page, key, holdMs = 100) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

module.exports = {
  launch, ConsoleLog, evaluateQuietly, canvasPixels, pictureDifference, writePpm, press, sleep, CHROMIUM, FLAGS,
};
