// The page tests' browser: Debian's Chromium, headless, driven by puppeteer-core, at a
// phone's size with touch; the site served by web/serve.mjs on a free port of 127.0.0.1.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

export const siteDir = process.env.HAMLET_SITE || path.join(root, 'build', 'web', 'site');
// A phone: 390 x 844 points at 3 pixels a point, touch only.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                       hasTouch: true };

// Chromium from PATH (or HAMLET_CHROMIUM).
function chromiumPath() {
  if (process.env.HAMLET_CHROMIUM) return process.env.HAMLET_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium on PATH (scripts/setup-web installs Debian\'s chromium)');
}

// Flags for a browser that draws as fast as it can, without waiting for the screen's
// refresh. Here the frames are drawn by SwiftShader on the CPU, which paces the page at some
// 11 drawn frames a second: between two calls of the game's Step (32 frames at speed 32) its
// thread would wait ~90 ms, its caches gone cold by the next, where a native run's frames
// follow one another. For figures of the simulation, not of what a player sees.
export const unpacedFrames = ['--disable-gpu-vsync', '--disable-frame-rate-limit'];

// A browser with a fresh profile and the site (or the folder `dir`) served beside it.
// `close()` ends both.
export async function openBrowser(extraArgs = [], dir = siteDir) {
  const server = await serve({ dir, port: 0 });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hamlet-chromium-'));
  const args = [
    // WebGL 2 without a GPU comes from SwiftShader.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // This machine's network is closed: no background connections.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--no-first-run', '--no-default-browser-check',
    // Frames keep coming in a page the test does not look at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  args.push(...extraArgs);
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
    defaultViewport: phone, protocolTimeout: 120000, pipe: true, dumpio: !!process.env.HAMLET_WEB_DUMPIO,
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  let serving = true;
  const stopServing = () => new Promise((resolve) => {
    if (!serving) return resolve();
    serving = false;
    server.close(() => resolve());
    server.closeAllConnections();
  });
  return {
    browser,
    url,
    // The network goes away: nothing answers at the site's address any more.
    stopServing,
    async close() {
      await browser.close().catch(() => {});
      await stopServing();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab at `address` (relative to the site), its console's errors gathered in `errors`.
export async function openPage(session, address = '', errors = []) {
  const page = await session.browser.newPage();
  await page.emulate({ viewport: phone, userAgent: await session.browser.userAgent() });
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(session.url + address, { waitUntil: 'load' });
  return page;
}

// The run's report at this moment (null until the game runs).
export function report(page) {
  return page.evaluate(() => (window.hamletReport ? window.hamletReport() : null));
}

// Polls the report until `test(report)` holds; returns that report. Throws after `seconds`,
// with what the last report said.
export async function waitForReport(page, test, seconds = 30, what = 'the condition') {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await report(page).catch(() => null);
    if (last && test(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const brief = last ? { frames: last.frames, level: last.level, player: last.player,
                         inventory: last.inventory, panels: last.panels } : null;
  throw new Error(`waited ${seconds} s for ${what}; the report said ${JSON.stringify(brief)}`);
}

// Waits until the game has drawn `frames` frames.
export function waitForGame(page, frames = 5, seconds = 60) {
  return waitForReport(page, (r) => r.frames >= frames, seconds, `${frames} frames`);
}

export function count(r, type) {
  const item = (r.inventory || []).find((i) => i.type === type);
  return item ? item.count : 0;
}

// The canvas's pixels for each of the report's screen pixels' points.
export async function pixelsPerPoint(page) {
  return page.evaluate(() => document.getElementById('canvas').width / innerWidth);
}

// A finger down in the lower part of the screen, pushed toward (dx, dy) points, held until
// `until(report)` holds (or `seconds` pass), then lifted. Returns the last report.
export async function walk(page, dx, dy, until, seconds = 20) {
  const x = phone.width / 2, y = phone.height * 0.72;
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x + dx / 2, y + dy / 2);
  await page.touchscreen.touchMove(x + dx, y + dy);
  try {
    return await waitForReport(page, until, seconds, 'the walk\'s end');
  } finally {
    await page.touchscreen.touchEnd();
  }
}

// A tap on the button the report names (its rectangle is in the canvas's pixels).
export async function tapButton(page, name) {
  const r = await report(page);
  const button = Object.entries(r.buttons).find(([path]) => path.endsWith(name));
  if (!button) throw new Error(`no button ${name} on screen: ${Object.keys(r.buttons)}`);
  const [x, y, w, h] = button[1].rect;
  const ratio = await pixelsPerPoint(page);
  await page.touchscreen.tap((x + w / 2) / ratio, (y + h / 2) / ratio);
}

export async function screenshot(page, name) {
  const dir = process.env.HAMLET_WEB_SHOTS;
  if (!dir) return;
  fs.mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: path.join(dir, name + '.png') });
}

// How many colours the screen shows (each channel in eight steps), from a screenshot decoded
// by the page itself: the game's canvas keeps no picture once it is shown.
export async function colourCount(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = 78;
    c.height = 168;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0, c.width, c.height);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add(((d[i] >> 5) << 6) | ((d[i + 1] >> 5) << 3) | (d[i + 2] >> 5));
    return seen.size;
  }, png);
}
