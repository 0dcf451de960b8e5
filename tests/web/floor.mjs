// The floor under the page's first frame, printed as JSON: node tests/web/floor.mjs [runs]
// A bare page that only makes a WebGL 2 context as the game asks for one (no alpha, depth,
// stencil or multisampling) on a canvas of the game's size, clears it and marks its first
// animation frame, measured as figures.mjs measures the game: cold (a fresh profile) and
// warm (a second page of the same browser). `context` is how long making the context held
// the page's main thread.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { openBrowser, openPage } from './browser.mjs';

const runs = Number(process.argv[2] || 5);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hamlet-floor-'));
fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<body style="margin:0"><canvas id="canvas" style="display:block;width:100vw;height:100vh"></canvas>
<script>
  const canvas = document.getElementById('canvas');
  const ratio = Math.min(devicePixelRatio || 1, 2);
  canvas.width = innerWidth * ratio;
  canvas.height = innerHeight * ratio;
  const before = performance.now();
  const gl = canvas.getContext('webgl2', { alpha: false, depth: false, stencil: false, antialias: false });
  window.contextMs = performance.now() - before;
  gl.clearColor(0.36, 0.72, 0.87, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(() => { window.firstFrameAt = performance.now(); });
</script>`);

async function measure(page) {
  await page.waitForFunction(() => window.firstFrameAt, { timeout: 60000 });
  return page.evaluate(() => [firstFrameAt, contextMs]);
}

const cold = [], warm = [];
try {
  for (let i = 0; i < runs; i++) {
    const session = await openBrowser([], dir);
    try {
      let page = await openPage(session, '');
      cold.push(await measure(page));
      await page.close();
      page = await openPage(session, '');
      warm.push(await measure(page));
    } finally {
      await session.close();
    }
  }
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const round = (v) => Math.round(v * 10) / 10;
const figures = (all, k) => ({ median: round(median(all.map((x) => x[k]))), all: all.map((x) => round(x[k])) });
console.log(JSON.stringify({
  firstFrame: { cold: figures(cold, 0), warm: figures(warm, 0) },
  context: { cold: figures(cold, 1), warm: figures(warm, 1) },
}, null, 1));
