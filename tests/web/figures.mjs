// The web build's figures, printed as JSON: node tests/web/figures.mjs [runs]
//   download: every file the page loads, gzipped as the server sends it [bytes]
//   firstFrame: the page's address to the first frame on the screen [ms], cold (a fresh
//     profile: nothing cached, nothing compiled) and warm (the same profile again: the offline
//     worker's cache and the compiled program)
//   simulation: a frame of the bot's play at speed 32 (31 of 32 frames not drawn) [ms], the
//     same frames less their drawing (frameMs.simulation; tests/web/simulation.mjs compares it
//     with the native program's), and the WebAssembly memory at its largest [MiB]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { openBrowser, openPage, report, siteDir, waitForReport } from './browser.mjs';

const runs = Number(process.argv[2] || 5);
const build = JSON.parse(fs.readFileSync(path.join(siteDir, 'build.json'), 'utf8'));
let gzip = 0;
for (const name of [...Object.keys(build.files), 'build.json', 'sw.js']) {
  gzip += zlib.gzipSync(fs.readFileSync(path.join(siteDir, name)), { level: 9 }).length;
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.hamletFirstFrameAt, { timeout: 60000 });
  return page.evaluate(() => Module.hamletFirstFrameAt);
}

const cold = [], warm = [];
for (let i = 0; i < runs; i++) {
  const session = await openBrowser();
  try {
    let page = await openPage(session, '');
    cold.push(await firstFrame(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();
    page = await openPage(session, '');
    warm.push(await firstFrame(page));
  } finally {
    await session.close();
  }
}

const session = await openBrowser();
let simulation = null;
try {
  const page = await openPage(session, '?autoplay&seed=1&speed=32&frames=12000');
  const r = await waitForReport(page, (x) => x.frames >= 12000, 240, '12000 frames');
  simulation = { frames: r.frames, frameMs: r.frameMs, level: r.level,
                 memoryMiB: r.memory.peakMiB, mallocMiB: r.memory.mallocMiB };
} finally {
  await session.close();
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const round = (v) => Math.round(v * 10) / 10;
console.log(JSON.stringify({
  download: { gzipBytes: gzip, files: build.files },
  firstFrame: { cold: { median: round(median(cold)), all: cold.map(round) },
                warm: { median: round(median(warm)), all: warm.map(round) } },
  simulation,
}, null, 1));
