// Typing in the browser: a field that takes the keyboard focus gets a real
// <input inputmode="numeric"> over it, focused within the player's tap so a
// phone opens its keyboard; what is typed there goes through the game's one
// text path; clearing the focus takes the input away. No scene of the game
// has a field to type into yet, so the page's test field stands in for one
// (escapeRoomAddTestField: two digits, the focus cleared once both are in).
import assert from 'node:assert/strict';
import { test, until } from './harness.mjs';
import { openGame } from './browser.mjs';

// Notes the event being handled whenever an input takes the focus.
const WATCH_FOCUS = () => {
  window.focusSeen = [];
  const focus = HTMLInputElement.prototype.focus;
  HTMLInputElement.prototype.focus = function (...args) {
    window.focusSeen.push(window.event ? window.event.type : null);
    return focus.apply(this, args);
  };
};

export function textInputTests(env) {
  test('a text field takes the focus with an input over it, typing goes through the game, clearing the focus removes it', async () => {
    const g = await openGame(env.browser, env.serveUrl, { init: `(${WATCH_FOCUS})();` });
    try {
      await g.firstFrame();
      await until(() => g.page.evaluate(() => window.escapeRoomNodeCentre('gameAll.playbtn')), 'the start menu');
      await g.page.evaluate(() => window.escapeRoomAddTestField());
      const field = await g.centre('testField');
      assert.equal(await g.page.evaluate(() => document.getElementById('textInput')), null, 'no input without a focus');

      await g.tap('testField');
      const input = await until(() => g.page.evaluate(() => {
        const el = document.getElementById('textInput');
        if (!el) return null;
        const r = el.getBoundingClientRect();
        return { mode: el.getAttribute('inputmode'), focused: document.activeElement === el,
                 x: r.left + r.width / 2, y: r.top + r.height / 2, touches: getComputedStyle(el).pointerEvents };
      }), 'the input over the field');
      assert.equal(input.mode, 'numeric');
      assert.equal(input.focused, true);
      assert.ok(Math.abs(input.x - field.x) < 1 && Math.abs(input.y - field.y) < 1, `over the field: ${JSON.stringify(input)} vs ${JSON.stringify(field)}`);
      assert.equal(input.touches, 'none', 'touches go on to the canvas');
      assert.deepEqual(await g.page.evaluate(() => window.focusSeen), ['touchend'], 'focused within the tap');
      assert.equal((await g.state()).textFocus, 'testField');

      const text = () => g.page.evaluate(() => window.escapeRoomText('testField'));
      await g.page.keyboard.type('a7');  // a letter the field refuses, then a digit
      await until(async () => (await text()) === '7', 'the digit in the field');
      await g.page.keyboard.press('Backspace');
      await until(async () => (await text()) === '', 'the digit taken back');
      await g.page.keyboard.press('Tab');  // the only field of the Tab order keeps the focus
      await g.page.keyboard.type('4x2');
      await until(async () => (await text()) === '42', 'both digits');
      await until(() => g.page.evaluate(() => !document.getElementById('textInput')), 'the input gone once the focus is cleared');
      const s = await g.state();
      assert.equal(s.textFocus, null);
      assert.equal(await g.page.evaluate(() => document.activeElement.id), 'game', 'the keys go to the game again');
      assert.deepEqual(g.errors, []);
    } finally {
      await g.close();
    }
  });
}
