// The browser build played in Chromium as a phone: loading, touch, the back
// key, hiding and showing, sound, the room's walls, holding the phone upright,
// leaving and closing, the checks before loading, and the connectivity probe over fetch.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test, until } from './harness.mjs';
import { openGame, PHONE } from './browser.mjs';
import { startTestSite } from './servers.mjs';
import { difference, looksDrawn } from './png.mjs';

// A phone's autoplay rule, kept even where a headless browser would relax it:
// a new context is suspended, and resumes only while the page has the
// player's transient activation (a touch, a click, a key).
const PHONE_AUDIO_RULE = () => {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(o) {
      super(o);
      this.suspend();
    }
    resume() {
      if (!navigator.userActivation.isActive) return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));
      return super.resume();
    }
  };
};

// Notes every value the loading bar shows.
const WATCH_PROGRESS = () => {
  window.progressSeen = [];
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.querySelector('#loading .bar');
    if (!bar) return;  // a frame inside the page (the walkthrough's player) has none
    new MutationObserver(() => window.progressSeen.push(Number(bar.getAttribute('aria-valuenow'))))
      .observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
  });
};

const sameFraction = (a, b, what) => assert.ok(Math.abs(a - b) < 0.02, `${what}: ${a} vs ${b}`);

export function gameTests(env) {
  const flow = {};  // one game played through, step by step

  test('the page loads with real progress and draws the start menu at the canvas size in device pixels', async () => {
    flow.game = await openGame(env.browser, env.serveUrl, { init: `(${WATCH_PROGRESS})(); (${PHONE_AUDIO_RULE})();` });
    const g = flow.game;
    await g.firstFrame();
    const page = await g.page.evaluate(() => ({
      progress: window.progressSeen,
      loading: getComputedStyle(document.getElementById('loading')).display,
      canvas: [document.getElementById('game').width, document.getElementById('game').height],
      scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
      titles: [document.title, document.querySelector('#loading .title').textContent],
    }));
    assert.deepEqual(page.titles, ['The Locked Study', 'The Locked Study'], 'the game has one name');
    assert.ok(page.progress.filter((p) => p > 0 && p < 100).length >= 2, `progress seen: ${page.progress}`);
    assert.deepEqual(page.progress, [...page.progress].sort((a, b) => a - b), 'progress never goes back');
    assert.equal(page.progress.at(-1), 100);
    assert.equal(page.loading, 'none');
    assert.deepEqual(page.canvas, [844 * 2, 390 * 2]);
    assert.equal(page.scrolls, false);
    await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the play button');
    const s = await g.state();
    assert.equal(s.screen, 'start');
    flow.start = await g.shot();
    assert.ok(looksDrawn(flow.start), 'the start menu is drawn');
  });

  test('the music asked for before the first touch starts with it', async () => {
    const g = flow.game;
    const before = await g.audio();
    assert.equal(before.state, 'suspended');
    assert.equal(before.waiting, 1, 'the music waits for the touch');
    assert.deepEqual(before.playing, []);
    assert.deepEqual(g.sounds.filter((p) => p.event === 'play').map((p) => p.id), ['bg']);
    await g.tap('gameAll.playbtn');
    const after = await until(async () => { const a = await g.audio(); return a.playing.length && a; }, 'the music');
    assert.equal(after.state, 'running');
    assert.equal(after.playing[0].channel, g.sounds[0].channel);
    // The channel's last volume note is the music volume it plays at.
    const music = g.sounds.filter((p) => p.channel === g.sounds[0].channel).at(-1);
    assert.ok(music.volume < 1, 'the music volume was set');
    assert.ok(Math.abs(after.playing[0].volume - music.volume) < 1e-6, 'at the music volume');
  });

  test('taps lead from the start menu through how-to-play to the game, each screen drawn anew', async () => {
    const g = flow.game;
    await g.waitState((s) => s.screen === 'how', 'the how-to-play screen');
    await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.skipbtn')), 'the skip button');
    const how = await g.shot();
    assert.ok(looksDrawn(how));
    assert.ok(difference(flow.start, how) > 0.05, 'how-to-play differs from the start menu');
    await g.tap('gameAll.skipbtn');
    const s = await g.waitState((x) => x.screen === 'game' && x.view === 'main', 'the room');
    assert.equal(s.pause, false);
    await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.games.rightbtn')), 'the room arrows');
    // The room's start-up wait (no network here) ends with its loading signs gone.
    await until(() => g.page.evaluate(() => !window.escapeRoomNodeCentre('gameAll.bLoader') &&
                                            !window.escapeRoomNodeCentre('gameAll.games.invmc')), 'the room to settle');
    flow.main = await g.shot();
    assert.ok(difference(how, flow.main) > 0.05, 'the room differs from how-to-play');
  });

  test('Escape and the back button open the exit dialog and stop the sounds; continue restarts the music', async () => {
    const g = flow.game;
    const history = await g.page.evaluate(() => ({ length: history.length, state: history.state }));
    assert.deepEqual(history.state, { escapeRoom: 'back' }, 'the back button has an entry to come back to');
    const music = () => g.sounds.filter((p) => p.id === 'bg' && p.event === 'play').map((p) => p.channel);
    for (const [how, press] of [['Escape', () => g.page.keyboard.press('Escape')],
                                ['back button', () => g.page.evaluate(() => history.back())]]) {
      const heard = music();
      await press();
      await g.waitState((s) => s.pause === true && s.backButOpt === 1, `the exit dialog after ${how}`);
      assert.deepEqual((await g.audio()).playing, [], `silent after ${how}`);
      const dialog = await g.shot();
      assert.ok(difference(flow.main, dialog) > 0.02, `the dialog shows after ${how}`);
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.exitBg.conBtn')), 'continue');
      await g.tap('gameAll.exitBg.conBtn');
      await g.waitState((s) => s.pause === false && s.backButOpt === 0, `playing again after ${how}`);
      const restarted = music();
      assert.equal(restarted.length, heard.length + 1, `the music restarted after ${how}`);
      assert.ok(restarted.at(-1) > Math.max(...heard), 'on a channel never used before');
      const a = await until(async () => { const x = await g.audio(); return x.playing.length && x; }, 'the music playing');
      assert.deepEqual(a.playing.map((p) => p.channel), [restarted.at(-1)]);
    }
    const after = await g.page.evaluate(() => ({ length: history.length, state: history.state, url: location.href }));
    assert.deepEqual(after.state, { escapeRoom: 'back' });
    assert.equal(after.length, history.length, 'the history does not grow with back presses');
    assert.equal(after.url, env.serveUrl);
  });

  test('hiding the page stops the sounds at once; showing it again opens the exit dialog', async () => {
    const g = flow.game;
    assert.ok((await g.audio()).playing.length > 0, 'music to stop');
    await g.setVisible(false);
    // No animation frame runs in between: the page did it while hiding.
    assert.deepEqual((await g.audio()).playing, []);
    await g.setVisible(true);
    const s = await g.waitState((x) => x.pause === true, 'the exit dialog on return');
    assert.equal(s.backButOpt, 0);
    await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.exitBg.conBtn')), 'continue');
    await g.tap('gameAll.exitBg.conBtn');
    await g.waitState((x) => x.pause === false, 'playing again');
  });

  test('the four walls by arrow taps, and back by finger and mouse swipes', async () => {
    const g = flow.game;
    const view = async (label) => {
      await g.waitState((s) => s.view === label && s.inputLocked === false, `wall ${label}`);
      await g.frames(2);  // the change is on screen
      return g.shot();
    };
    let last = flow.main;
    for (const label of ['f1', 'f2', 'f3']) {
      await g.tap('gameAll.games.rightbtn');
      const shot = await view(label);
      assert.ok(difference(last, shot) > 0.05, `wall ${label} differs from the one before`);
      last = shot;
    }
    // Across the upper half, well clear of the inventory bar.
    const vw = PHONE.viewport.width, vh = PHONE.viewport.height;
    const left = { x: vw * 0.25, y: vh * 0.35 }, right = { x: vw * 0.75, y: vh * 0.35 };
    for (const [label, swipe] of [['f2', () => g.swipe(left, right)], ['f1', () => g.swipe(left, right)],
                                  ['main', () => g.mouseSwipe(left, right)]]) {
      await swipe();
      const shot = await view(label);
      assert.ok(difference(last, shot) > 0.05, `wall ${label} differs from the one before`);
      last = shot;
    }
    assert.deepEqual(g.errors, []);
  });

  test('offline, the walkthrough shows the next step in the video\'s place: its sentence and picture, the move a tap away', async () => {
    const g = flow.game;
    const before = await g.shot();
    await g.tap('gameAll.games.speedControl.helpBut');
    let last = null;
    await until(async () => {  // the help menu has come to rest
      const c = await g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.games.HelpMc.wthrwMc'));
      const same = c && last && c.x === last.x && c.y === last.y;
      last = c;
      return same;
    }, 'the walkthrough button at rest', 10000, 100);
    await g.tap('gameAll.games.HelpMc.wthrwMc');
    // The picture is whole once the pages of its views are in.
    let s = await g.waitState((x) => x.walkthrough?.open && x.walkthrough.hint?.picture, 'the hint and its picture');
    assert.equal(s.netStatus, 2, 'offline');
    assert.equal(s.walkthrough.hint.row, 1);
    assert.equal(s.walkthrough.hint.move, null);
    assert.equal(s.walkthrough.closeButton, true);
    await g.frames(2);
    const hint = await g.shot();
    assert.ok(looksDrawn(hint) && difference(before, hint) > 0.05, 'the hint is drawn over the room');
    await g.tap('gameAll.games.wthrough1.whint.moveBtn');
    s = await g.waitState((x) => x.walkthrough.hint?.move, 'the move');
    assert.match(s.walkthrough.hint.move, /star/);
    await g.tap('gameAll.games.wthrough1.wclsBtn');
    await g.waitState((x) => !x.walkthrough.open && x.pause === false, 'the game again');
    assert.deepEqual(g.errors, []);
  });

  test('held upright, the phone shows a card to turn it and the game waits; turned back, it is laid out again', async () => {
    const g = flow.game;
    // Read in one go, between two frames of the page.
    const at = () => g.page.evaluate(() => {
      const c = window.escapeRoomNodeCentre('gameAll.games.rightbtn');
      const canvas = document.getElementById('game');
      const card = getComputedStyle(document.getElementById('turn')).display !== 'none';
      return { fx: c.x / innerWidth, fy: c.y / innerHeight, canvas: [canvas.width, canvas.height], card };
    });
    const wide = await at();
    assert.equal(wide.card, false, 'no card in landscape');
    await g.page.setViewportSize({ width: 390, height: 844 });
    const tall = await until(async () => { const x = await at(); return x.canvas[0] === 780 && x.card && x; }, 'the canvas to turn');
    assert.deepEqual(tall.canvas, [780, 1688]);
    sameFraction(tall.fx, wide.fx, 'across');
    sameFraction(tall.fy, wide.fy, 'down');
    const held = await until(async () => { const a = await g.audio(); return a.playing.length === 0 && a; }, 'silence');
    assert.deepEqual(held.playing, [], 'the game is silent behind the card');
    const clock = (await g.state()).clock;
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal((await g.state()).clock, clock, 'no time counts behind the card');
    await g.page.setViewportSize(PHONE.viewport);
    const back = await until(async () => { const x = await at(); return x.canvas[0] === 1688 && !x.card && x; }, 'the canvas to turn back');
    assert.equal(back.card, false);
    const s = await until(async () => { const st = await g.state(); return st.pause && st; }, 'the exit dialog');
    assert.equal(s.pause, true, 'back from upright as from the background: the exit dialog');
    await g.tap('gameAll.exitBg.conBtn');
    await until(async () => !(await g.state()).pause, 'playing again');
    assert.ok(looksDrawn(await g.shot()), 'drawn after turning back');
    await flow.game.close();
  });

  test('the exit button closes the game on its page and stops its loop', async () => {
    const g = await openGame(env.browser, env.serveUrl);
    try {
      await g.firstFrame();
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
      await g.page.keyboard.press('Escape');
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.exitBg.exitBtn')), 'exit');
      await g.tap('gameAll.exitBg.exitBtn');
      await until(() => g.page.evaluate(() => document.body.textContent.trim() === 'The game is closed.'), 'the notice');
      const s = await g.state();
      assert.equal(s.ended, true);
      await g.page.waitForTimeout(300);
      assert.equal((await g.state()).time, s.time, 'no turn runs after the end');
      assert.equal((await g.audio()).state, 'none', 'the audio is let go');
    } finally {
      await g.close();
    }
  });

  test('a back press the exit dialog leaves to the system goes back out of the page', async () => {
    const cases = [
      ['Escape', true, (p) => p.keyboard.press('Escape')],
      ['the back button', true, (p) => p.evaluate(() => history.back())],
      ['Escape with no page before', false, (p) => p.keyboard.press('Escape')],
    ];
    for (const [name, withPrevious, press] of cases) {
      const context = await env.browser.newContext(PHONE);
      try {
        const page = await context.newPage();
        const before = `${env.serveUrl}files.json`;
        if (withPrevious) await page.goto(before);
        await page.goto(env.serveUrl);
        const step = async (what, p) => { try { await p; } catch (e) { throw new Error(`${name}: ${what}: ${e.message}`); } };
        await step('first frame', page.waitForFunction(() => window.escapeRoomFirstFrame !== undefined, null, { timeout: 30000 }));
        await step('start menu', page.waitForFunction(() => window.escapeRoomNodeCentre('gameAll.playbtn')));
        // As in a tab opened on the game: the blank page a test browser starts from goes.
        if (!withPrevious) await (await context.newCDPSession(page)).send('Page.resetNavigationHistory');
        await press(page);
        await step('exit dialog', page.waitForFunction(() => window.escapeRoomState().backButOpt === 1));
        await press(page);
        if (withPrevious) {
          await page.waitForURL(before, { timeout: 5000 });
        } else {
          await page.waitForFunction(() => document.body.textContent.trim() === 'The game is closed.');
          assert.equal(page.url(), env.serveUrl, name);
        }
      } finally {
        await context.close();
      }
    }
  });

  test('a browser without WebGL or WebAssembly, or with one too old for the game\'s code, is told so before anything loads', async () => {
    const cases = [
      ['WebGL', /needs WebGL/, () => { HTMLCanvasElement.prototype.getContext = () => null; }],
      ['WebAssembly', /needs WebAssembly/, () => { delete window.WebAssembly; }],
      // One without WebAssembly's exceptions finds the page's module with an exception tag invalid.
      ['exceptions', /needs a newer WebAssembly/, () => { WebAssembly.validate = () => false; }],
    ];
    for (const [missing, says, init] of cases) {
      const g = await openGame(env.browser, env.serveUrl, { init: `(${init})();` });
      try {
        const text = await until(() => g.page.evaluate(() => document.querySelector('#loading.message')?.textContent),
                                 `the message about ${missing}`);
        assert.match(text, says);
        await g.page.waitForTimeout(300);
        assert.equal(await g.page.evaluate(() => typeof window.Module), 'undefined', 'the game was not loaded');
      } finally {
        await g.close();
      }
    }
  });

  test('the connectivity probe over fetch: any answer counts, headers suffice, silence ends in its time limit', async () => {
    const hang = [];
    const cases = [
      // A server of another origin that sends no CORS headers still answers.
      ['plain answer', 1, 8000, (req, res) => { res.writeHead(204); res.end(); }],
      ['headers, then a body that never ends', 1, 60000, (req, res) => { res.writeHead(200); res.write('x'); hang.push(res); }],
      ['no answer', 2, 800, (req, res) => { hang.push(res); }],
    ];
    for (const [name, netStatus, probeTimeoutMs, answer] of cases) {
      // The service on a port of its own is another origin, as it is for a player.
      const service = await startTestSite(env.site, { routes: { '/amfphp/gateway.php': answer } });
      const host = service.url.replace(/\/$/, '');
      const game = await startTestSite(env.site, { settings: { serviceHost: host, probeTimeoutMs } });
      const g = await openGame(env.browser, game.url);
      try {
        await g.firstFrame();
        const t0 = Date.now();
        const s = await g.waitState((x) => x.netStatus !== 0, `the probe (${name})`, 15000);
        assert.equal(s.netStatus, netStatus, name);
        assert.ok(service.seen.some((r) => r.path === '/amfphp/gateway.php'), `${name}: the probe was sent`);
        if (netStatus === 1) assert.ok(Date.now() - t0 < 5000, `${name}: answered before any time limit`);
        if (netStatus === 2) {
          const probe = service.seen.find((r) => r.path === '/amfphp/gateway.php').req;
          await until(() => probe.destroyed || probe.socket?.destroyed, `${name}: the request given up`, 3000);
        }
      } finally {
        for (const res of hang.splice(0)) res.destroy();
        await g.close();
        await game.close();
        await service.close();
      }
    }
  });

  test('the sounds come after the first screen: music asked for before its file is here plays once it is; one that cannot be had stays silent', async () => {
    const bg = fs.readFileSync(path.join(env.site, 'assets/sounds/bg.ogg'));
    const cases = [
      ['held back', (held) => (req, res) => held.push(() => {
        res.writeHead(200, { 'Content-Type': 'audio/ogg', 'Content-Length': bg.length });
        res.end(bg);
      })],
      ['missing', () => (req, res) => { res.writeHead(404); res.end(); }],
    ];
    for (const [name, answer] of cases) {
      const held = [];
      const site = await startTestSite(env.site, { routes: { '/assets/sounds/bg.ogg': answer(held) } });
      const g = await openGame(env.browser, site.url, { init: `(${PHONE_AUDIO_RULE})();` });
      const said = [];
      g.page.on('console', (m) => said.push(m.text()));
      try {
        await g.firstFrame();
        await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), `${name}: the start menu`);
        await g.tap('gameAll.playbtn');
        await g.waitState((s) => s.screen === 'how', `${name}: how to play`);
        if (name === 'held back') {
          const waiting = await until(async () => { const a = await g.audio(); return a.playing.length && a; }, 'the music waiting');
          assert.equal(waiting.playing[0].pending, true, 'the music waits for its file');
          await until(() => held.length, 'the request for the music');
          while (held.length) held.shift()();
          await until(async () => (await g.audio()).playing.some((p) => !p.pending), 'the music playing once it is here');
        } else {
          await until(() => said.some((t) => /sound "bg": .*could not be fetched/.test(t)), 'the console told');
          await g.page.waitForTimeout(300);
          assert.deepEqual((await g.audio()).playing, [], 'silent');
          await g.tap('gameAll.skipbtn');
          await g.waitState((s) => s.screen === 'game', 'the game plays on');
        }
        assert.deepEqual(g.errors, [], name);
      } finally {
        while (held.length) held.shift()();
        await g.close();
        await site.close();
      }
    }
  });
}
