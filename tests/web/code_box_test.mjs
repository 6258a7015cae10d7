// The code box of Box 3 typed in the browser as on a phone: the box picked up,
// laid into its window, and its three one-digit fields typed through the
// page's keyboard input, which follows the focus from field to field and goes
// away once all three hold a digit. The cards are not turned in this short
// game, so the code leaves the box shut (the headless playthrough opens it).
import assert from 'node:assert/strict';
import { test, until } from './harness.mjs';
import { openGame } from './browser.mjs';

const BOX = 'gameAll.games.b3Win.codeBox';

export function codeBoxTests(env) {
  test('the code box of Box 3 takes its digits through the page keyboard, one field after the other', async () => {
    const g = await openGame(env.browser, env.serveUrl);
    try {
      await g.firstFrame();
      const shown = (p) => until(() => g.page.evaluate((x) => window.escapeRoomNodeCentre(x), p), p);
      const calm = (pred, what) => g.waitState((s) => s.inputLocked === false && pred(s), what);
      const tapWhenShown = async (p) => { await shown(p); await g.tap(p); };

      await tapWhenShown('gameAll.playbtn');
      await tapWhenShown('gameAll.skipbtn');
      await g.waitState((s) => s.screen === 'game' && s.view === 'main', 'the room');
      await until(() => g.page.evaluate(() => !window.escapeRoomNodeCentre('gameAll.bLoader')), 'the bar set up');

      // Box 3 from under the desk, then its window, and the box laid in.
      await tapWhenShown('gameAll.games.rightbtn');
      await calm((s) => s.view === 'f1', 'wall f1');
      await tapWhenShown('gameAll.games.mc24');
      await calm((s) => s.view === 'f28', 'the desk');
      await tapWhenShown('gameAll.games.box3Pickup.box3');
      await calm((s) => s.bar.includes('Box3'), 'the box in the bar');
      await tapWhenShown('gameAll.games.downbtn');
      await calm((s) => s.view === 'f1', 'back on f1');
      await tapWhenShown('gameAll.games.speedControl.Box3');
      await calm((s) => s.view === 'f29', 'the box window');
      const from = await g.centre('gameAll.games.speedControl.Box3');
      const to = await g.centre('gameAll.games.b3Win.b3Hit');
      await g.swipe(from, to, 12);
      await calm((s) => s.store.box3_Hitted, 'the box laid in');
      await shown(`${BOX}.txt1`);

      const text = (n) => g.page.evaluate((p) => window.escapeRoomText(p), `${BOX}.txt${n}`);
      const input = () => g.page.evaluate(() => {
        const el = document.getElementById('textInput');
        if (!el) return null;
        const r = el.getBoundingClientRect();
        return { focused: document.activeElement === el, x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      const over = async (n) => {
        const field = await g.centre(`${BOX}.txt${n}`);
        return until(async () => {
          const i = await input();
          return i && i.focused && Math.abs(i.x - field.x) < 1 && Math.abs(i.y - field.y) < 1 && i;
        }, `the keyboard's input over txt${n}`);
      };

      // The player's tap on the first field brings the keyboard up over it.
      await g.tap(`${BOX}.txt1`);
      await over(1);
      await g.page.keyboard.type('a');  // refused: the fields take digits only
      await g.page.keyboard.type('7');
      await until(async () => (await text(1)) === '7', 'the first digit');
      await over(2);
      await g.page.keyboard.type('7');
      await until(async () => (await text(2)) === '7', 'the second digit');
      await over(3);
      await g.page.keyboard.type('7');
      await until(async () => (await text(3)) === '7', 'the third digit');
      await until(async () => (await input()) === null, 'the keyboard gone with all three filled');
      const s = await g.state();
      assert.equal(s.textFocus, null);
      assert.equal(s.store.txtEntr1, false, 'with the cards not turned the code opens nothing');
      assert.equal(g.sounds.filter((p) => p.id === 'type' && p.event === 'play').length, 3, 'one sound per digit');
      assert.deepEqual(g.errors, []);
    } finally {
      await g.close();
    }
  });
}
