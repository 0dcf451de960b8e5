// A CPU profile of the page, summed by function (self time), from a build configured with
// -DHAMLET_WEB_PROFILING=ON:
//   HAMLET_SITE=build/web/prof-site node tests/web/profile.mjs [warm]   the start, navigation
//     to first frame (warm: a second visit)
//   HAMLET_SITE=build/web/prof-site node tests/web/profile.mjs play     the bot's play at speed
//     32, unpaced (tests/web/simulation.mjs's run), from its 600th frame to its 12,000th
import fs from 'node:fs';

import { openBrowser, openPage, unpacedFrames, waitForReport } from './browser.mjs';

const mode = process.argv[2] || 'start';
const warm = mode === 'warm';
const session = await openBrowser(mode === 'play' ? unpacedFrames : []);
try {
  if (mode === 'play') {
    const page = await openPage(session, '?autoplay&seed=1&speed=32&frames=12000');
    await waitForReport(page, (r) => r.frames >= 600, 120, '600 frames');
    const cdp = await page.createCDPSession();
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    const r = await waitForReport(page, (x) => x.frames >= 12000, 600, '12000 frames');
    const { profile } = await cdp.send('Profiler.stop');
    summarise(profile, `simulation mean ${r.frameMs.simulation.mean.toFixed(4)} ms`);
  } else {
    await profileStart();
  }
} finally {
  await session.close();
}

async function profileStart() {
  if (warm) {
    const first = await openPage(session, '');
    await first.waitForFunction(() => window.Module && Module.hamletFirstFrameAt, { timeout: 60000 });
    await first.evaluate(() => navigator.serviceWorker.ready);
    await first.close();
  }
  const page = await session.browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await page.goto(session.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.Module && Module.hamletFirstFrameAt, { timeout: 60000 });
  const first = await page.evaluate(() => Module.hamletFirstFrameAt);
  const { profile } = await cdp.send('Profiler.stop');
  summarise(profile, `first frame ${Math.round(first)} ms`);
}

// Prints the functions' self times [ms], the most first, and with HAMLET_PROFILE_ROOT=name the
// tree under the functions of that name (HAMLET_PROFILE_DEPTH levels deep).
// HAMLET_PROFILE_OUT=file.cpuprofile keeps the whole profile (for Chromium's DevTools).
function summarise(profile, headline) {
  if (process.env.HAMLET_PROFILE_OUT) fs.writeFileSync(process.env.HAMLET_PROFILE_OUT, JSON.stringify(profile));
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const n = byId.get(profile.samples[i]);
    const key = n.callFrame.functionName || '(' + n.callFrame.url.split('/').pop() + ')';
    self.set(key, (self.get(key) || 0) + (dt[i] || 0) / 1000);
  }
  // Total time under each node, and the tree under the functions named by HAMLET_PROFILE_ROOT.
  const selfById = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    selfById.set(profile.samples[i], (selfById.get(profile.samples[i]) || 0) + (dt[i] || 0) / 1000);
  }
  const total = (n) => {
    if (n.total !== undefined) return n.total;
    n.total = (selfById.get(n.id) || 0) + (n.children || []).reduce((a, c) => a + total(byId.get(c)), 0);
    return n.total;
  };
  const rootName = process.env.HAMLET_PROFILE_ROOT;
  if (rootName) {
    const show = (n, depth) => {
      if (depth > Number(process.env.HAMLET_PROFILE_DEPTH || 4) || total(n) < 2) return;
      console.log(' '.repeat(depth * 2) + total(n).toFixed(1) + ' ' + n.callFrame.functionName.slice(0, 110));
      for (const c of n.children || []) show(byId.get(c), depth + 1);
    };
    for (const n of profile.nodes) if (n.callFrame.functionName.includes(rootName)) show(n, 0);
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.HAMLET_PROFILE_TOP || 45));
  console.log(headline);
  for (const [k, v] of top) console.log(v.toFixed(1).padStart(8), k);
}
