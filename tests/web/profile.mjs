// A CPU profile of the page's start, navigation to first frame, summed by function (self time):
//   HAMLET_SITE=build/web/prof-site node tests/web/profile.mjs [warm]
import { openBrowser, openPage } from './browser.mjs';

const warm = process.argv[2] === 'warm';
const session = await openBrowser();
try {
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
      if (depth > 4 || total(n) < 2) return;
      console.log(' '.repeat(depth * 2) + total(n).toFixed(1) + ' ' + n.callFrame.functionName.slice(0, 110));
      for (const c of n.children || []) show(byId.get(c), depth + 1);
    };
    for (const n of profile.nodes) if (n.callFrame.functionName.includes(rootName)) show(n, 0);
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 45);
  console.log('first frame', Math.round(first), 'ms');
  for (const [k, v] of top) console.log(v.toFixed(1).padStart(8), k);
} finally {
  await session.close();
}
