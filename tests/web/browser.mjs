// Debian's Chromium driven by playwright-core, and the game's page in it.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { until } from './harness.mjs';

// The browser: ER_CHROMIUM if set, else the first chromium on PATH.
export function findChromium() {
  if (process.env.ER_CHROMIUM) return process.env.ER_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), nor ER_CHROMIUM set');
}

const OPTIONS = () => ({
  executablePath: findChromium(),
  // Chromium refuses to start as root with its sandbox on.
  chromiumSandbox: !(typeof process.getuid === 'function' && process.getuid() === 0),
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--no-proxy-server', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // As on a phone: no sound before the player touches the page.
    '--autoplay-policy=user-gesture-required'],
});

export function launch() {
  return chromium.launch(OPTIONS());
}

// A browser with a profile of its own in `dir` (what installing an app
// needs: the shared browser's contexts are private windows), as one context.
export function launchProfile(dir, context = PHONE) {
  return chromium.launchPersistentContext(dir, { ...OPTIONS(), ...context });
}

// A phone held landscape.
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// A page of the game with helpers. `errors` collects uncaught page errors.
export async function openGame(browser, url, { context: options = PHONE, init } = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (init) await page.addInitScript(init);
  await page.goto(url);
  const game = new GamePage(context, page, errors);
  return game;
}

export class GamePage {
  constructor(context, page, errors) {
    this.context = context;
    this.page = page;
    this.errors = errors;
    this.sounds = [];  // every sound the game asked for, as the state reported them
  }

  async firstFrame(ms = 30000) {
    await this.page.waitForFunction(() => window.escapeRoomFirstFrame !== undefined, null, { timeout: ms });
  }

  async state() {
    const s = await this.page.evaluate(() => window.escapeRoomState());
    this.sounds.push(...s.sounds);
    return s;
  }

  // Waits until the state passes `pred`; returns that state.
  waitState(pred, what, ms = 10000) {
    return until(async () => { const s = await this.state(); return pred(s) ? s : false; }, what, ms);
  }

  audio() {
    return this.page.evaluate(() => window.escapeRoomAudio());
  }

  // Where the node at the path shows, in CSS pixels; throws when nothing of it does.
  async centre(nodePath) {
    const c = await this.page.evaluate((p) => window.escapeRoomNodeCentre(p), nodePath);
    if (!c) throw new Error(`nothing visible at ${nodePath}`);
    return c;
  }

  async tap(nodePath) {
    const c = await this.centre(nodePath);
    await this.page.touchscreen.tap(c.x, c.y);
  }

  // A finger drawn from one CSS point to another in steps, as a phone sends it.
  async swipe(from, to, steps = 8) {
    const cdp = await this.context.newCDPSession(this.page);
    const at = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
    for (let i = 1; i <= steps; ++i) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(i / steps) });
      await this.page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }

  async mouseSwipe(from, to, steps = 8) {
    await this.page.mouse.move(from.x, from.y);
    await this.page.mouse.down();
    await this.page.mouse.move(to.x, to.y, { steps });
    await this.page.mouse.up();
  }

  // Waits for `n` animation frames of the page.
  frames(n) {
    return this.page.evaluate((k) => new Promise((done) => {
      const step = () => (--k <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  // What the page shows once the game drew its latest scene: a frame whose
  // art is still on its way is drawn when the art is in.
  async shot() {
    await this.frames(2);
    await this.page.waitForFunction(() => !window.escapeRoomWaiting, null, { timeout: 10000 });
    return this.page.screenshot();
  }

  // The page hidden or shown as a phone does it when another app comes up.
  async setVisible(shown) {
    await this.page.evaluate((v) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (v ? 'visible' : 'hidden') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
      document.dispatchEvent(new Event('visibilitychange'));
    }, shown);
  }

  close() {
    return this.context.close();
  }
}
