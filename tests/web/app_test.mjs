// The game as an app on a phone: its manifest and icons as Chromium reads
// them, the service worker that keeps it for offline play and swaps in a new
// build, and the full screen and landscape lock asked for on the first touch.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test, until } from './harness.mjs';
import { launchProfile, openGame, PHONE } from './browser.mjs';
import { startPlainSite } from './servers.mjs';
import { decodePng, difference, looksDrawn } from './png.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const hash16 = (data) => createHash('sha256').update(data).digest('hex').slice(0, 16);

// Notes when the page registered its worker, next to its first frame.
const WATCH_WORKER = () => {
  if (typeof ServiceWorkerContainer === 'undefined') return;  // a frame that offers none
  const register = ServiceWorkerContainer.prototype.register;
  ServiceWorkerContainer.prototype.register = function (...args) {
    window.workerRegistered = { at: performance.now(), firstFrame: window.escapeRoomFirstFrame };
    return register.apply(this, args);
  };
};

// What the page fetches from the site at one art scale, by address: the page,
// its script, manifest and the icons it links, files.json, the code, the
// common art, the sounds and the atlas pages of that scale, first and later.
function buildAddresses(site, base, scale) {
  const files = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8'));
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const icons = [...page.matchAll(/<link\b[^>]*href="(icons\/[^"]+)"/g)].map((m) => m[1]);
  const versioned = [...files.code, ...files.assets, ...files.sounds, ...(files.scales[scale] || []), ...((files.later || {})[scale] || [])]
    .map((e) => `${e.path}?v=${e.hash}`);
  return new Set(['index.html', 'loader.js', 'files.json', 'manifest.webmanifest', ...icons, ...versioned].map((r) => new URL(r, base).href));
}

// Every cache of the page's origin with the addresses it holds.
const cached = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).map((r) => r.url);
  return out;
});

// Waits until one cache holds every address of `want`; returns its name and addresses.
async function untilCached(page, want, what) {
  return until(async () => {
    for (const [name, urls] of Object.entries(await cached(page)))
      if ([...want].every((u) => urls.includes(u))) return { name, urls };
    return false;
  }, what, 30000, 200);
}

const firstFrame = (page) => page.waitForFunction(() => window.escapeRoomFirstFrame !== undefined, null, { timeout: 30000 });
const versionOf = (site) => JSON.parse(/^const BUILD = (.*);$/m.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]).version;

// From the start menu into the room, settled: its start-up wait over (no
// network: the probe fails) and its loading signs gone.
async function enterRoom(g) {
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
  await g.tap('gameAll.playbtn');
  await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.skipbtn')), 'the skip button');
  await g.tap('gameAll.skipbtn');
  await g.waitState((s) => s.screen === 'game' && s.view === 'main', 'the room');
  await until(() => g.page.evaluate(() => !window.escapeRoomNodeCentre('gameAll.bLoader') &&
                                          !window.escapeRoomNodeCentre('gameAll.games.invmc')), 'the room to settle', 15000);
  await g.frames(2);
  return g.shot();
}

function pngSize(buf) {
  assert.equal(buf.readUInt32BE(0), 0x89504e47, 'a PNG');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

export function appTests(env) {
  test('the manifest names the game, full screen in landscape, with its icons at their sizes; Chromium finds it installable', async () => {
    const get = async (rel) => {
      const res = await fetch(new URL(rel, env.serveUrl));
      assert.equal(res.status, 200, rel);
      return { type: res.headers.get('content-type').split(';')[0], body: Buffer.from(await res.arrayBuffer()) };
    };
    const page = (await get('index.html')).body.toString('utf8');
    const link = (rel) => new RegExp(`<link rel="${rel}"[^>]*href="([^"]+)"`).exec(page)?.[1];
    assert.equal(link('manifest'), 'manifest.webmanifest');
    const served = await get(link('manifest'));
    assert.equal(served.type, 'application/manifest+json');
    const m = JSON.parse(served.body.toString('utf8'));
    assert.equal(m.name, 'The Locked Study');
    assert.ok(m.short_name && m.short_name.length <= 12, `a short name that fits under an icon: ${m.short_name}`);
    assert.deepEqual([m.display, m.orientation, m.start_url, m.scope], ['fullscreen', 'landscape', './', './']);
    const theme = /<meta name="theme-color" content="([^"]+)"/.exec(page)[1];
    assert.deepEqual([m.theme_color, m.background_color], [theme, theme], 'the colours of the loading page');

    // Each icon at its size; the maskable ones fill their square to the
    // corners, the others leave them clear; Android asks for 192 and 512.
    const icons = [...m.icons.map((i) => [i.src, i.sizes, i.purpose]),
      [link('apple-touch-icon'), '180x180', 'opaque'], [link('icon'), '48x48', 'any']];
    for (const [src, sizes, purpose] of icons) {
      const { type, body } = await get(src);
      assert.equal(type, 'image/png', src);
      assert.equal(pngSize(body).join('x'), sizes, src);
      const img = decodePng(body);
      const corner = img.channels === 4 ? img.data[3] : 255;
      assert.equal(corner, purpose === 'any' ? 0 : 255, `${src}: the corner is ${purpose === 'any' ? 'clear' : 'filled'}`);
      assert.ok(looksDrawn(body), `${src} is drawn`);
    }
    for (const purpose of ['any', 'maskable'])
      for (const size of ['192x192', '512x512'])
        assert.ok(m.icons.some((i) => i.purpose === purpose && i.sizes === size), `a ${purpose} icon of ${size}`);

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'er-profile-'));
    const context = await launchProfile(dir);
    try {
      const tab = context.pages()[0] || await context.newPage();
      await tab.goto(env.serveUrl);
      await firstFrame(tab);
      await tab.evaluate(() => navigator.serviceWorker.ready);
      const cdp = await context.newCDPSession(tab);
      const got = await cdp.send('Page.getAppManifest');
      assert.deepEqual(got.errors, [], 'Chromium reads the manifest without complaint');
      assert.equal(got.manifest.name, 'The Locked Study');
      assert.match(got.manifest.display, /fullscreen/i);
      assert.match(got.manifest.orientation, /landscape/i);
      assert.equal(got.manifest.startUrl, env.serveUrl);
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      await cdp.send('PWA.install', { manifestId: env.serveUrl });
    } finally {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('a first visit installs the worker after its first frame; offline, a reload starts from the cache and the room draws as before, the web services failing', async () => {
    const site = await startPlainSite(env.site);
    const g = await openGame(env.browser, site.url, { init: `(${WATCH_WORKER})();` });
    try {
      await g.firstFrame();
      const online = await enterRoom(g);
      const want = buildAddresses(env.site, site.url, '2');
      const cache = await untilCached(g.page, want, 'every file of the build at 2x in one cache');
      assert.deepEqual(cache.urls.filter((u) => !want.has(u)), [], 'nothing else is kept');
      assert.ok(cache.name.endsWith(versionOf(env.site)), `the cache of this build: ${cache.name}`);
      const reg = await g.page.evaluate(() => window.workerRegistered);
      assert.ok(reg && reg.firstFrame !== undefined && reg.firstFrame <= reg.at, `registered after the first frame: ${JSON.stringify(reg)}`);
      assert.ok(await g.page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is in the worker\'s hands');

      await g.context.setOffline(true);
      await site.close();
      await g.page.reload();
      await g.firstFrame();
      const s = await g.waitState((x) => x.screen === 'start' && x.netStatus === 2, 'the start menu, the probe failed');
      assert.equal(s.netStatus, 2);
      const offline = await enterRoom(g);
      assert.ok(looksDrawn(offline), 'the room is drawn offline');
      assert.ok(difference(online, offline) < 0.01, `the room as online: ${difference(online, offline)}`);
      // The catalogue says it could not load its games.
      await g.tap('gameAll.games.speedControl.helpBut');
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.games.HelpMc.mgame')), 'the help menu');
      await g.page.waitForTimeout(600);  // the menu slides in
      await g.tap('gameAll.games.HelpMc.mgame');
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.games.catMc.it1')), 'the categories');
      await g.page.waitForTimeout(600);
      await g.tap('gameAll.games.catMc.it1');
      const failed = await g.waitState((x) => x.catalogue?.status === 'failed', 'the catalogue to fail');
      assert.equal(failed.catalogue.message, 'The games could not be loaded.');
      assert.deepEqual(g.errors, []);
    } finally {
      await g.close();
      await site.close();
    }
  });

  test('a new build at the same address is fetched on the next visit and replaces the cached one, unless another window still plays', async () => {
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'er-builds-'));
    const [a, b] = [path.join(tmp, 'a'), path.join(tmp, 'b')];
    fs.cpSync(env.site, a, { recursive: true });
    fs.cpSync(env.site, b, { recursive: true });
    // The second build: another page and other settings; the code and the art as they were.
    const html = path.join(b, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="build" content="second">'));
    const settings = Buffer.from(`${fs.readFileSync(path.join(b, 'assets/settings.json'), 'utf8').trimEnd()}\n\n`);
    fs.writeFileSync(path.join(b, 'assets/settings.json'), settings);
    const files = JSON.parse(fs.readFileSync(path.join(b, 'files.json'), 'utf8'));
    Object.assign(files.assets.find((e) => e.path === 'assets/settings.json'), { bytes: settings.length, hash: hash16(settings) });
    fs.writeFileSync(path.join(b, 'files.json'), JSON.stringify(files, null, 2));
    execFileSync(process.execPath, [path.join(repo, 'platform/web/webapp/webapp.mjs'), 'rsvg-convert', b]);
    assert.notEqual(versionOf(a), versionOf(b));

    const site = await startPlainSite(a);
    const context = await env.browser.newContext(PHONE);
    // A visit ends at a first frame, whichever page drew it: the page may load
    // itself again on the way, when a new build takes over.
    const visit = async (page) => {
      page = page || await context.newPage();
      await page.goto(site.url, { waitUntil: 'commit' });
      await until(() => page.evaluate(() => window.escapeRoomFirstFrame !== undefined), 'a first frame', 30000);
      return page;
    };
    const second = (page) => page.evaluate(() => !!document.querySelector('meta[name="build"]'));
    try {
      await untilCached(await visit(), buildAddresses(a, site.url, '2'), 'the first build kept');
      for (const p of context.pages()) await p.close();

      site.use(b);
      const from = site.seen.length;
      const next = await visit();
      assert.equal(await second(next), false, 'the next visit starts the cached build, before any network answer');
      await until(() => next.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting), 'the new build fetched', 30000);
      const fetched = site.seen.slice(from);
      assert.ok(fetched.includes('/assets/settings.json'), 'what changed comes from the network');
      assert.deepEqual(fetched.filter((p) => /\.wasm$|atlas@/.test(p)), [], 'what did not change is copied from the cache');

      // Another window still plays the first build: a reload keeps it.
      const other = await visit();
      await visit(next);
      assert.equal(await second(next), false, 'another window plays the first build: it stays');
      await other.close();
      // The one window left: the new build takes over as the page starts
      // (once the worker has seen the other window go).
      await until(async () => {
        await visit(next);
        return second(next);
      }, 'the new build', 30000, 0);
      const names = Object.keys(await cached(next));
      assert.equal(names.length, 1, `one version kept: ${names}`);
      assert.ok(names[0].endsWith(versionOf(b)), names[0]);
      const kept = (await cached(next))[names[0]];
      assert.ok(kept.includes(new URL(`assets/settings.json?v=${hash16(settings)}`, site.url).href), 'the new settings');
      await untilCached(next, buildAddresses(b, site.url, '2'), 'the new build kept whole');
    } finally {
      await context.close();
      await site.close();
      fs.rmSync(tmp, { recursive: true, force: true });
    }
  });

  test('a page that finds a new build waiting asks it to take over and asks the old worker for nothing meanwhile; told no it plays, taken over it loads again', async () => {
    // A stand-in for the browser's worker container: the page is served by a
    // worker, and on its first load a new version waits.
    const FAKE_WORKER = () => {
      const loads = Number(sessionStorage.getItem('loads') || 0) + 1;
      sessionStorage.setItem('loads', String(loads));
      const sw = new EventTarget();
      Object.assign(sw, {
        controller: {},
        ready: new Promise(() => {}),
        register: () => new Promise(() => {}),
        getRegistration: () => Promise.resolve({ waiting: loads > 1 ? null : { postMessage: (m) => { window.askedWaiting = m; } } }),
      });
      Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => sw, configurable: true });
      window.fakeWorker = sw;
    };
    const asking = () => ({
      // What the browser fetches by itself, through the worker: the manifest and the icons.
      links: [...document.head.querySelectorAll('link')].filter((l) => l.rel !== 'preload' && !l.href.startsWith('data:')).length,
      // Without any icon named the browser asks for /favicon.ico as the page loads.
      ownIcon: !!document.head.querySelector('link[rel="icon"][href^="data:"]'),
      loader: !!document.querySelector('script[src="loader.js"]'),
    });
    const cases = [
      ['another window plays the old build', () => window.fakeWorker.dispatchEvent(new MessageEvent('message', { data: { takeOver: false } })), 1],
      ['the new build takes over', () => window.fakeWorker.dispatchEvent(new Event('controllerchange')), 2],
    ];
    for (const [name, answer, loads] of cases) {
      const g = await openGame(env.browser, env.serveUrl, { init: `(${FAKE_WORKER})();` });
      try {
        await until(() => g.page.evaluate(() => window.askedWaiting), `${name}: the page asks`);
        assert.deepEqual(await g.page.evaluate(() => window.askedWaiting), { takeOver: true }, name);
        await g.page.waitForTimeout(300);
        assert.deepEqual(await g.page.evaluate(asking), { links: 0, ownIcon: true, loader: false }, `${name}: nothing asked for while it waits`);
        await g.page.evaluate(answer);
        await g.firstFrame();
        assert.equal(await g.page.evaluate(() => Number(sessionStorage.getItem('loads'))), loads, `${name}: loads`);
        assert.deepEqual(await g.page.evaluate(asking), { links: 3, ownIcon: false, loader: true }, `${name}: the page as it plays`);
        assert.deepEqual(g.errors, [], name);
      } finally {
        await g.close();
      }
    }
  });

  test('a phone\'s first tap asks for full screen and then the landscape lock; installed it only locks; refused, the card stays', async () => {
    // Each case: the page's stand-ins for the browser's answers, what a tap asks for.
    const cases = [
      ['a phone\'s browser granting both', { grant: true }, PHONE, [['fullscreen', 'hide'], ['lock', 'landscape']]],
      ['installed full screen', { grant: true, installed: true }, PHONE, [['lock', 'landscape']]],
      ['a browser refusing full screen', { grant: false }, PHONE, [['fullscreen', 'hide']]],
      ['a desktop browser', { grant: true }, { viewport: PHONE.viewport }, []],
    ];
    const STUBS = (o) => {
      window.screenAsked = [];
      Element.prototype.requestFullscreen = function (opts) {
        window.screenAsked.push(['fullscreen', opts && opts.navigationUI]);
        return o.grant ? Promise.resolve() : Promise.reject(new DOMException('refused', 'NotAllowedError'));
      };
      ScreenOrientation.prototype.lock = function (to) {
        window.screenAsked.push(['lock', to]);
        return Promise.resolve();
      };
      const matchMedia = window.matchMedia.bind(window);
      window.matchMedia = (q) => (/display-mode: *fullscreen/.test(q) ? { matches: !!o.installed, media: q } : matchMedia(q));
    };
    for (const [name, o, options, asked] of cases) {
      const g = await openGame(env.browser, env.serveUrl, { context: options, init: `(${STUBS})(${JSON.stringify(o)});` });
      try {
        await g.firstFrame();
        await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
        for (let i = 0; i < 2; ++i) {
          if (options.hasTouch) await g.page.touchscreen.tap(20, 200); else await g.page.mouse.click(20, 200);
          await g.page.waitForTimeout(100);
        }
        assert.deepEqual(await g.page.evaluate(() => window.screenAsked), asked, `${name}: asked once`);
        if (!o.grant) {
          await g.page.setViewportSize({ width: 390, height: 844 });
          await until(() => g.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'), `${name}: the card upright`);
        }
        assert.deepEqual(g.errors, [], name);
      } finally {
        await g.close();
      }
    }
  });
}
