// hamlet in a real browser, at a phone's size with touch: the page loads and draws, touches
// steer and tap, a harvest and a sale give coins that a reload keeps, a hidden page pauses
// and saves, a second tab is refused, the game starts offline, and the bot finishes level 1.
//   node --test tests/web/    (scripts/web test builds the site first)
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  colourCount, count, openBrowser, openPage, report, screenshot, tapButton, waitForGame, waitForReport,
  walk,
} from './browser.mjs';

describe('the page on a phone', () => {
  let session;
  let page;
  const errors = [];

  before(async () => {
    session = await openBrowser();
  });
  after(async () => {
    await session?.close();
  });

  test('loads, hides its progress bar and draws the level', async () => {
    page = await openPage(session, '', errors);
    const r = await waitForGame(page, 10);
    assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
    assert.equal(r.render.context.api, 'es');
    assert.match(r.render.context.version, /WebGL 2/);
    assert.ok(r.render.drawCalls > 10, `draw calls ${r.render.drawCalls}`);
    assert.equal(r.level, 0);
    // The store, the scene and its first update come before the window, while a first
    // start's graphics process comes up.
    const phases = Object.keys(r.startup);
    assert.deepEqual(phases.slice(0, phases.indexOf('window')),
                     ['setup', 'store', 'scene', 'firstUpdate'], phases.join(', '));
    // The canvas fills the screen at the capped pixel ratio (2 of the phone's 3).
    const canvas = await page.$eval('#canvas', (c) => [c.width, c.height]);
    assert.deepEqual(canvas, [780, 1688]);
    // Something is drawn: many colours on the screen, not one everywhere.
    const colours = await colourCount(page);
    assert.ok(colours > 20, `${colours} colours on the screen`);
    await screenshot(page, 'start');
  });

  test('a drag walks the player', async () => {
    const before = (await report(page)).player.position;
    const r = await walk(page, 0, -60, (x) => x.player.position[2] > before[2] + 2);
    assert.ok(r.player.position[2] > before[2] + 2, JSON.stringify(r.player));
    await screenshot(page, 'walking');
    // Back to the start's row.
    await walk(page, 0, 60, (x) => x.player.position[2] < before[2] + 0.3);
  });

  test('a tap on the gear opens the settings', async () => {
    await tapButton(page, 'GearButton');
    const r = await waitForReport(page, (x) => x.pause.settingsPanel, 10, 'the settings panel');
    assert.ok(r.pause.paused, 'the game pauses under the settings');
    await screenshot(page, 'settings');
    await page.keyboard.press('Escape');
    await waitForReport(page, (x) => !x.pause.settingsPanel && !x.pause.paused, 10,
                        'the settings to close');
  });

  test('a harvest and a sale by touch give coins, and a reload keeps them', async () => {
    // The first wheat field is straight ahead; the market is down and to the left.
    await walk(page, 0, -60, (x) => x.player.position[2] > 4.5);
    const harvested = await waitForReport(page, (x) => count(x, 'Wheat') >= 4, 30, 'wheat');
    assert.ok(count(harvested, 'Wheat') >= 4);
    await walk(page, 0, 60, (x) => x.player.position[2] < -2.4);
    const sold = await walk(page, -60, 0, (x) => count(x, 'Coin') > 0, 30);
    const coins = count(sold, 'Coin');
    assert.ok(coins > 0, JSON.stringify(sold.inventory));
    // Everything saved is in the browser's storage: a reload starts with the same coins.
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.reload({ waitUntil: 'load' });
    const again = await waitForGame(page, 5);
    assert.equal(count(again, 'Coin'), coins);
  });

  test('a hidden page pauses the game and saves', async () => {
    const before = await report(page);
    const saves = before.pause.saves;
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await report(page);
    assert.equal(hidden.pause.paused, true);
    assert.ok(hidden.pause.saves > saves, `saves ${saves} -> ${hidden.pause.saves}`);
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    // Back on the page, the pause panel waits for the player.
    const back = await waitForReport(page, (x) => x.pause.pausePanel, 10, 'the pause panel');
    assert.equal(back.pause.paused, true);
    await tapButton(page, 'ResumeButton');
    await waitForReport(page, (x) => !x.pause.paused, 10, 'the game to go on');
  });

  test('a second tab is refused with a message', async () => {
    const second = await openPage(session, '', []);
    await second.waitForSelector('#message:not([hidden])', { timeout: 20000 });
    const text = await second.$eval('#message-text', (e) => e.textContent);
    assert.match(text, /already open in another tab/);
    assert.equal(await second.evaluate(() => typeof Module), 'undefined');
    await second.close();
  });

  test('starts offline once it was visited', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await session.stopServing();
    await page.close();
    page = await openPage(session, '', errors);
    const r = await waitForGame(page, 5);
    assert.ok(r.frames >= 5);
    await screenshot(page, 'offline');
  });

  test('the console shows no errors', () => {
    assert.deepEqual(errors, []);
  });
});

describe('a browser without WebGL 2', () => {
  test('says so instead of a blank page', async () => {
    const session = await openBrowser(['--disable-3d-apis']);
    try {
      const page = await openPage(session, '', []);
      await page.waitForSelector('#message:not([hidden])', { timeout: 30000 });
      const text = await page.$eval('#message-text', (e) => e.textContent);
      assert.match(text, /needs WebGL 2/);
    } finally {
      await session.close();
    }
  });
});

describe('the bot on the page', () => {
  // At one pixel a point: the bot needs frames, not pixels, and a machine of two cores
  // draws SwiftShader's pictures slowly.
  test('?autoplay finishes level 1', { timeout: 600000 }, async () => {
    const session = await openBrowser();
    try {
      const errors = [];
      const page = await openPage(session, '?autoplay&seed=1&speed=32&dpr=1', errors);
      const r = await waitForReport(page, (x) => x.level >= 1, 540, 'level 2');
      assert.equal(r.level, 1);
      assert.deepEqual(errors, []);
    } finally {
      await session.close();
    }
  });
});
