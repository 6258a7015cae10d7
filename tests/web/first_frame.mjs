// Times navigation to the first drawn frame in headless Chromium:
//   node first_frame.mjs RUNS NAME=URL=GLOBAL[=HOW]...
// GLOBAL is the page's variable holding performance.now() at its first frame
// (the page's time origin is the navigation's start). HOW is "first" (the
// default: a first visit, in a new browser context), "noworker" (a first
// visit with service workers blocked) or "again" (a later visit, once a first
// one's service worker has kept the site). Prints one line per page,
// NAME median min max, in ms; for the game (a page noting its frames in
// escapeRoomFrames) also NAME.drawn, its first screen fully drawn (the first
// frame as large as the one it rests on), and on a first visit with the
// worker NAME.kept, when the worker had kept the whole site.
import { launch } from './browser.mjs';

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3).map((a) => {
  const [name, url, global, how = 'first'] = a.split('=');
  if (!['first', 'noworker', 'again'].includes(how)) throw new Error(`not a way to visit: ${how}`);
  return { name, url, global, how, times: { [name]: [] } };
});
const shown = (page, global) => page.waitForFunction((g) => window[g] !== undefined, global, { timeout: 60000 });

// When the worker controlled the page and its caches had stopped growing
// (the page's clock).
async function kept(page) {
  let last = -1, since = null;
  for (let i = 0; i < 600; ++i) {
    const [n, now] = await page.evaluate(async () => {
      if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return [-1, performance.now()];
      let count = 0;
      for (const name of await caches.keys()) count += (await (await caches.open(name)).keys()).length;
      return [count, performance.now()];
    });
    if (n > 0 && n === last) {
      if (now - since > 1000) return since;
    } else {
      since = now;
    }
    last = n;
    await page.waitForTimeout(100);
  }
  throw new Error('the service worker did not keep the site');
}

const browser = await launch();
try {
  // Interleaved, each round starting one page further on, so that neither a
  // slow moment of the machine nor the place in a round favours any page.
  for (let i = 0; i < runs; ++i) {
    for (const p of [...pages.slice(i % pages.length), ...pages.slice(0, i % pages.length)]) {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
        serviceWorkers: p.how === 'noworker' ? 'block' : 'allow' });
      if (p.how === 'again') {
        const before = await context.newPage();
        await before.goto(p.url);
        await shown(before, p.global);
        await kept(before);
        await before.close();
      }
      const page = await context.newPage();
      await page.goto(p.url);
      await shown(page, p.global);
      p.times[p.name].push(await page.evaluate((g) => window[g], p.global));
      if (await page.evaluate(() => Array.isArray(window.escapeRoomFrames))) {
        await page.waitForTimeout(2500);
        const frames = await page.evaluate(() => window.escapeRoomFrames);
        const settled = frames.at(-1)[1];
        (p.times[`${p.name}.drawn`] ||= []).push(frames.find((f) => f[1] === settled)[0]);
        if (p.how === 'first') (p.times[`${p.name}.kept`] ||= []).push(await kept(page));
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
}
for (const p of pages) {
  for (const [name, times] of Object.entries(p.times)) {
    const t = [...times].sort((a, b) => a - b);
    const median = t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
    console.log(`${name} ${median.toFixed(0)} ${t[0].toFixed(0)} ${t.at(-1).toFixed(0)}`);
  }
}
