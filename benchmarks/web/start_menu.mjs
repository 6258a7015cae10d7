// Times navigation to the start menu fully drawn in headless Chromium, next
// to a bare page that draws one WebGL frame:
//   node start_menu.mjs RUNS GAME_URL BARE_URL
// The game notes the time and size of its first frames (escapeRoomFrames):
// the start menu is fully drawn at the first frame as large as the one it
// rests on once everything has loaded. Prints "game MEDIAN MIN MAX" and
// "bare MEDIAN MIN MAX" in ms, and "requests N BYTES" of the game's loads
// before that frame.
import { launch } from '../../tests/web/browser.mjs';

const [runs, gameUrl, bareUrl] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
const median = (xs) => {
  const t = [...xs].sort((a, b) => a - b);
  return t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
};
const line = (name, xs) => {
  const t = [...xs].sort((a, b) => a - b);
  console.log(`${name} ${median(t).toFixed(0)} ${t[0].toFixed(0)} ${t.at(-1).toFixed(0)}`);
};

const browser = await launch();
const game = [], bare = [], requests = [];
try {
  for (let i = 0; i < runs; ++i) {
    {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
      const page = await context.newPage();
      const said = [];
      page.on('console', (m) => said.push(m.text()));
      page.on('pageerror', (e) => said.push(e.message));
      await page.goto(gameUrl);
      await page.waitForFunction(() => window.escapeRoomFirstFrame !== undefined, null, { timeout: 60000 }).catch(async (e) => {
        const box = await page.evaluate(() => document.getElementById('loading')?.textContent);
        throw new Error(`the game drew no frame (${box}): ${said.join(' | ')}: ${e.message}`);
      });
      await page.waitForTimeout(2500);
      const { frames, loads } = await page.evaluate(() => ({
        frames: window.escapeRoomFrames,
        loads: performance.getEntriesByType('resource').map((r) => [r.responseEnd, r.encodedBodySize || r.transferSize]),
      }));
      const settled = frames.at(-1)[1];
      const drawn = frames.find((f) => f[1] === settled)[0];
      game.push(drawn);
      const before = loads.filter((l) => l[0] <= drawn);
      requests.push([before.length, before.reduce((s, l) => s + l[1], 0)]);
      await context.close();
    }
    {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
      const page = await context.newPage();
      await page.goto(bareUrl);
      await page.waitForFunction(() => window.bareFirstFrame !== undefined, null, { timeout: 60000 });
      bare.push(await page.evaluate(() => window.bareFirstFrame));
      await context.close();
    }
  }
} finally {
  await browser.close();
}
line('game', game);
line('bare', bare);
console.log(`requests ${requests.at(-1)[0]} ${requests.at(-1)[1]}`);
