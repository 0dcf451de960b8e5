// The simulation's frame, WebAssembly in the browser against the native program, like with
// like: node tests/web/simulation.mjs [runs] (default 5), after `scripts/web build` and the
// release build (build/release/hamlet, or HAMLET_NATIVE).
//
// Both sides play the same run: the bot, seed 1, 12,000 frames, the figures over the frames
// after the first simulated second. The browser plays at speed 32 (one frame in 32 drawn);
// the figure compared is the report's frameMs.simulation.mean, the steady frames less their
// drawing (headless, the whole frame). The two sides alternate, run by run, so that a
// change in the machine's load falls on both; the two runs' levels must end at the same
// simulated times, or they did not play the same game. Prints JSON: each side's means, their
// median and range, and the ratio's (each run's browser figure over the native run beside it).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { openBrowser, openPage, root, unpacedFrames, waitForReport } from './browser.mjs';

const runs = Number(process.argv[2] || 5);
const frames = 12000, seed = 1, speed = 32;
const native = process.env.HAMLET_NATIVE || path.join(root, 'build', 'release', 'hamlet');

function runNative() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'hamlet-native-'));
  try {
    const out = execFileSync(native, ['--headless', '--autoplay', '--seed', String(seed),
      '--frames', String(frames), '--data-dir', data, '--report'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20 });
    return JSON.parse(out);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

// The browser unpaced (browser.mjs), as the native run's frames follow one another;
// HAMLET_PACED=1 keeps the pacing, for comparison.
const unpaced = process.env.HAMLET_PACED ? [] : unpacedFrames;

async function runBrowser() {
  const session = await openBrowser(unpaced);
  try {
    const page = await openPage(session, `?autoplay&seed=${seed}&speed=${speed}&frames=${frames}`);
    return await waitForReport(page, (r) => r.frames >= frames, 600, `${frames} frames`);
  } finally {
    await session.close();
  }
}

const ends = (r) => JSON.stringify(r.levels.map((l) => l.end));
const sides = { native: [], wasm: [] };
const ratios = [];
for (let i = 0; i < runs; i++) {
  const n = runNative();
  const w = await runBrowser();
  if (ends(n) !== ends(w)) {
    throw new Error(`the two sides played different games: levels ended at ${ends(n)} ` +
                    `natively and ${ends(w)} in the browser`);
  }
  sides.native.push(n.frameMs.simulation.mean);
  sides.wasm.push(w.frameMs.simulation.mean);
  ratios.push(w.frameMs.simulation.mean / n.frameMs.simulation.mean);
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const summary = (v, digits) => ({ median: +median(v).toFixed(digits),
                                   min: +Math.min(...v).toFixed(digits),
                                   max: +Math.max(...v).toFixed(digits),
                                   all: v.map((x) => +x.toFixed(digits)) });
console.log(JSON.stringify({
  run: { seed, frames, speed, steadyAfter: 1, browserPaced: unpaced.length === 0 },
  load: os.loadavg().map((x) => +x.toFixed(1)),
  simulationMs: { native: summary(sides.native, 5), wasm: summary(sides.wasm, 5) },
  ratio: summary(ratios, 2),
}, null, 1));
