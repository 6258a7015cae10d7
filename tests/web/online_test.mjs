// The online extras in Chromium, against the local stand-in of the outside
// services on loopback (another origin than the game's, as for a player): the
// page of further apps in its frame, the walkthrough in the stand-in of the
// video service's frame player, the catalogue's pictures decoded by the
// browser, and the rating prompt kept across visits.
import assert from 'node:assert/strict';
import { test, until } from './harness.mjs';
import { openGame } from './browser.mjs';
import { startTestSite } from './servers.mjs';
import { localSettings, startLocalService } from '../../scripts/local_service.mjs';

async function withGame(env, fn) {
  const service = await startLocalService();
  const site = await startTestSite(env.site, { settings: localSettings(service.base) });
  const g = await openGame(env.browser, site.url);
  try {
    await g.firstFrame();
    await g.waitState((s) => s.netStatus === 1, 'the probe answered', 15000);
    await fn(g, service);
    assert.deepEqual(g.errors, []);
  } finally {
    await g.close();
    await site.close();
    await service.close();
  }
}

// Into the room, its bar set up.
async function enterRoom(g) {
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
  await g.tap('gameAll.playbtn');
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.skipbtn')), 'the skip button');
  await g.tap('gameAll.skipbtn');
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.games.speedControl.helpBut')), 'the help button');
  // The bar's help button answers once the room's start-up wait is over and
  // the bar is set up: its loading indicator has gone.
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.bLoader') === null), 'the bar set up');
}


// Waits until the node shows and has stopped moving (a panel slides in).
async function still(g, path) {
  let last = null;
  await until(async () => {
    const c = await g.page.evaluate((p) => window.escapeRoomNodeCentre(p), path);
    const same = c && last && c.x === last.x && c.y === last.y;
    last = c;
    return same;
  }, `${path} at rest`, 10000, 100);
}

export function onlineTests(env) {
  test('the page of further apps shows in a frame over the canvas until the back key; a second back opens the dialog', async () => {
    await withGame(env, async (g, service) => {
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.NewAppMc')), 'the further apps button');
      await g.tap('gameAll.NewAppMc');
      const frame = await until(() => g.page.evaluate(() => {
        const f = document.getElementById('webView');
        if (!f) return null;
        const r = f.getBoundingClientRect();
        return { src: f.src, sandbox: f.getAttribute('sandbox'), w: r.width, h: r.height, vw: innerWidth, vh: innerHeight };
      }), 'the web view');
      assert.equal(frame.src, `${service.base}/ourapp_mobile.html`);
      assert.deepEqual([frame.w, frame.h], [frame.vw, frame.vh], 'over the whole canvas');
      assert.doesNotMatch(frame.sandbox, /allow-top-navigation/);
      await until(() => service.seen.includes('/ourapp_mobile.html'), 'the page asked for');
      assert.equal((await g.state()).webView, true);
      await g.page.keyboard.press('Escape');
      await until(() => g.page.evaluate(() => !document.getElementById('webView')), 'the web view gone');
      const s = await g.state();
      assert.equal(s.webView, false);
      assert.equal(s.pause, false, 'the back key only closed the page');
      await g.page.evaluate(() => history.back());
      await g.waitState((x) => x.pause === true && x.backButOpt === 1, 'the exit dialog');
    });
  });

  test('the walkthrough plays in the video service\'s frame player; closing releases it and cues it at second 1', async () => {
    await withGame(env, async (g, service) => {
      await enterRoom(g);
      await g.tap('gameAll.games.speedControl.helpBut');
      await still(g, 'gameAll.games.HelpMc.wthrwMc');
      await g.tap('gameAll.games.HelpMc.wthrwMc');
      const s = await g.waitState((x) => x.walkthrough?.open && x.walkthrough.player === 'ready' && x.walkthrough.closeButton, 'the player ready');
      assert.equal(s.walkthrough.message, null);
      const shown = await until(() => g.page.evaluate(() => {
        const f = [...document.querySelectorAll('iframe')].find((x) => x.src.includes('/embed/'));
        if (!f || f.style.display === 'none') return null;
        const r = f.getBoundingClientRect();
        return { src: f.src, x: r.left / innerWidth, y: r.top / innerHeight, w: r.width / innerWidth, h: r.height / innerHeight };
      }), 'the player over the panel');
      assert.match(shown.src, new RegExp(`^${service.base}/embed/walkthrough\\?enablejsapi=1`));
      // Its holder stands at (75, 15) of the 800 × 480 design, 650 × 450 large.
      for (const [got, want, what] of [[shown.x, 75 / 800, 'left'], [shown.y, 15 / 480, 'top'], [shown.w, 650 / 800, 'width'], [shown.h, 450 / 480, 'height']])
        assert.ok(Math.abs(got - want) < 0.01, `${what}: ${got} vs ${want}`);
      const player = g.page.frames().find((f) => f.url().includes('/embed/'));
      await until(() => player.evaluate(() => (window.commands || []).includes('setSize [650,450]')), 'setSize(650, 450)');
      await g.tap('gameAll.games.wthrough1.wclsBtn');
      await g.waitState((x) => !x.walkthrough.open && x.pause === false, 'the game again');
      const after = await until(() => g.page.evaluate(() => {
        const frames = [...document.querySelectorAll('iframe')].filter((x) => x.src.includes('/embed/'));
        return frames.length === 1 && { src: frames[0].src, display: frames[0].style.display };
      }), 'one player frame, the new one');
      assert.match(after.src, /start=1/, 'cued again at second 1');
      assert.equal(after.display, 'none', 'hidden with its panel');
    });
  });

  test('with the video, the hint is a tap away beside the player, which steps aside while it shows', async () => {
    await withGame(env, async (g) => {
      await enterRoom(g);
      await g.tap('gameAll.games.speedControl.helpBut');
      await still(g, 'gameAll.games.HelpMc.wthrwMc');
      await g.tap('gameAll.games.HelpMc.wthrwMc');
      let s = await g.waitState((x) => x.walkthrough?.open && x.walkthrough.player === 'ready' && x.walkthrough.hintButton, 'the player ready');
      assert.equal(s.walkthrough.hint, null);
      const frameShown = () => g.page.evaluate(() => {
        const f = [...document.querySelectorAll('iframe')].find((x) => x.src.includes('/embed/'));
        return !!f && f.style.display !== 'none';
      });
      await until(frameShown, 'the player shows');
      await g.tap('gameAll.games.wthrough1.whintBtn');
      s = await g.waitState((x) => x.walkthrough.hint?.row === 1 && x.walkthrough.hint.picture, 'the hint and its picture');
      await until(async () => !(await frameShown()), 'the player steps aside');
      await g.tap('gameAll.games.wthrough1.wvideoBtn');
      await g.waitState((x) => x.walkthrough.hint === null && x.walkthrough.hintButton, 'the video again');
      await until(frameShown, 'the player shows again');
      await g.tap('gameAll.games.wthrough1.wclsBtn');
      await g.waitState((x) => !x.walkthrough.open && x.pause === false, 'the game again');
    });
  });

  test('the catalogue shows ten games with pictures the browser decoded; a tap opens the store page, then the counter', async () => {
    await withGame(env, async (g, service) => {
      await enterRoom(g);
      await g.tap('gameAll.games.speedControl.helpBut');
      await still(g, 'gameAll.games.HelpMc.mgame');
      await g.tap('gameAll.games.HelpMc.mgame');
      await still(g, 'gameAll.games.catMc.it1');
      await g.tap('gameAll.games.catMc.it1');
      const s = await g.waitState((x) => x.catalogue?.status === 'shown', 'the catalogue', 15000);
      assert.equal(s.catalogue.loaded, 10);
      assert.equal(new Set(s.catalogue.games.map((x) => x.name)).size, 10);
      assert.equal(s.catalogue.spinner, false);
      assert.equal(service.seen.filter((p) => p.startsWith('/icons/')).length, 10);
      await g.state();  // what was opened so far is taken
      await g.tap('gameAll.games.moreMc.refMc3.holder');
      const opened = (await g.waitState((x) => x.urls.length >= 2, 'two pages opened')).urls;
      assert.match(opened[0], new RegExp(`^${service.base}/store/game-\\d+$`));
      assert.match(opened[1], new RegExp(`^${service.base}/admin/\\?page=counter&id=\\d+$`));
      assert.equal(opened[0].split('-').pop(), opened[1].split('=').pop(), 'the same game');
    });
  });

  test('the rating prompt asks on the second visit and remembers the player\'s "never"', async () => {
    const service = await startLocalService();
    const site = await startTestSite(env.site, { settings: localSettings(service.base) });
    const g = await openGame(env.browser, site.url);
    const visit = async (n) => {
      if (n > 1) await g.page.reload();
      await g.firstFrame();
      await g.waitState((s) => s.netStatus === 1 && s.ratingPrompt?.created, `visit ${n}: the prompt set up`, 15000);
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
      await g.page.keyboard.press('Escape');
      return g.waitState((s) => s.backButOpt === 1, `visit ${n}: the exit dialog`);
    };
    try {
      assert.equal((await visit(1)).ratingPrompt.showing, false, 'not on the first visit');
      assert.equal((await visit(2)).ratingPrompt.showing, true, 'on the second');
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('ratingPrompt.panel.never')), 'the prompt drawn');
      await g.tap('ratingPrompt.panel.never');
      await g.waitState((s) => s.ratingPrompt.showing === false, 'the prompt gone');
      assert.equal((await visit(3)).ratingPrompt.showing, false, 'never again');
      const kept = JSON.parse(await g.page.evaluate(() => localStorage.getItem('escapeRoom.ratingPrompt')));
      assert.equal(kept.choice, 'never');
      assert.equal(kept.launches, 3);
    } finally {
      await g.close();
      await site.close();
      await service.close();
    }
  });
}
