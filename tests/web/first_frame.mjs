// Times navigation to the first drawn frame in headless Chromium:
//   node first_frame.mjs RUNS NAME=URL=GLOBAL[=HOW]...
// GLOBAL is the page's variable holding performance.now() at its first frame
// (the page's time origin is the navigation's start). HOW is "first" (the
// default: a first visit, in a new browser context), "noworker" (a first
// visit with service workers blocked) or "again" (a later visit, once a first
// one's service worker has kept the site). Prints one line per page:
// NAME median min max, in ms.
import { launch } from './browser.mjs';

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3).map((a) => {
  const [name, url, global, how = 'first'] = a.split('=');
  if (!['first', 'noworker', 'again'].includes(how)) throw new Error(`not a way to visit: ${how}`);
  return { name, url, global, how, times: [] };
});
const shown = (page, global) => page.waitForFunction((g) => window[g] !== undefined, global, { timeout: 60000 });

// Until the worker controls the page and its caches have stopped growing.
async function kept(page) {
  let last = -1, same = 0;
  for (let i = 0; i < 600 && same < 5; ++i) {
    await page.waitForTimeout(200);
    const n = await page.evaluate(async () => {
      if (!navigator.serviceWorker.controller) return -1;
      let count = 0;
      for (const name of await caches.keys()) count += (await (await caches.open(name)).keys()).length;
      return count;
    });
    same = n > 0 && n === last ? same + 1 : 0;
    last = n;
  }
  if (same < 5) throw new Error('the service worker did not keep the site');
}

const browser = await launch();
try {
  // Interleaved, so a slow moment of the machine falls on both alike.
  for (let i = 0; i < runs; ++i) {
    for (const p of pages) {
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
      p.times.push(await page.evaluate((g) => window[g], p.global));
      await context.close();
    }
  }
} finally {
  await browser.close();
}
for (const p of pages) {
  const t = [...p.times].sort((a, b) => a - b);
  const median = t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
  console.log(`${p.name} ${median.toFixed(0)} ${t[0].toFixed(0)} ${t.at(-1).toFixed(0)}`);
}
