// Where the page's start goes: resource timings, the marks, the program's start phases and the
// first frame, cold then warm: node tests/web/timeline.mjs (HAMLET_CHROME_FLAGS="..." adds
// browser flags, for comparing one of the browser's ways against another).
import { openBrowser, openPage } from './browser.mjs';

async function timeline(page) {
  await page.waitForFunction(() => window.Module && Module.hamletFirstFrameAt, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 300));
  return page.evaluate(async () => {
    const nav = performance.getEntriesByType('navigation')[0];
    const route = (e) => [e.workerMatchedSourceType, e.workerFinalSourceType, Math.round(e.workerStart),
                          Math.round(e.responseStart), Math.round(e.responseEnd)];
    const res = performance.getEntriesByType('resource').map((e) => ({
      name: e.name.split('/').pop(), start: Math.round(e.startTime), route: route(e),
      responseEnd: Math.round(e.responseEnd), size: e.transferSize }));

    const marks = performance.getEntriesByType('mark').map((m) => [m.name, Math.round(m.startTime)]);
    const r = await window.hamletReport();
    return { dcl: Math.round(nav.domContentLoadedEventEnd), nav: route(nav), res, marks,
             first: Math.round(Module.hamletFirstFrameAt), startup: r && r.startup };
  });
}

const session = await openBrowser(process.env.HAMLET_CHROME_FLAGS ? process.env.HAMLET_CHROME_FLAGS.split(' ') : []);
try {
  let page = await openPage(session, '');
  console.log('cold', JSON.stringify(await timeline(page), null, 0));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
  page = await openPage(session, '');
  console.log('warm', JSON.stringify(await timeline(page), null, 0));
} finally {
  await session.close();
}
