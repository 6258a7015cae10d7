// Times navigation to the first drawn frame in headless Chromium:
//   node first_frame.mjs RUNS NAME=URL=GLOBAL...
// GLOBAL is the page's variable holding performance.now() at its first frame
// (the page's time origin is the navigation's start). Prints one line per page:
// NAME median min max, in ms.
import { launch } from './browser.mjs';

const runs = Number(process.argv[2]);
const pages = process.argv.slice(3).map((a) => {
  const [name, url, global] = a.split('=');
  return { name, url, global, times: [] };
});
const browser = await launch();
try {
  // Interleaved, so a slow moment of the machine falls on both alike.
  for (let i = 0; i < runs; ++i) {
    for (const p of pages) {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
      const page = await context.newPage();
      await page.goto(p.url);
      await page.waitForFunction((g) => window[g] !== undefined, p.global, { timeout: 60000 });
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
