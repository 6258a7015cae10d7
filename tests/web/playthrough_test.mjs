// The whole room played in the browser as on a phone: the headless
// playthrough's own script (tests/scenarios/playthrough.txt), each command
// done on the page (taps, holds on the bar's arrows and drags from the bar as
// touches, typing through the page's keyboard input, `settle` by waiting for
// the page's state to say the room is idle), and the state at each of its
// `state row_NN` lines checked against the chain the game binary prints
// (escape-room --chain), as the headless test checks its state files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { test, until } from './harness.mjs';
import { openGame } from './browser.mjs';
import { readScript } from './script.mjs';

const STEP_MS = 1000 / 60;  // the runner's display refresh: a drag's moves come this often
const TICK_MS = 1000 / 30;  // the game's frame tick

// Plays runner commands on the game's page.
class PagePlayer {
  constructor(game) {
    this.g = game;
    this.cdp = null;
    this.at = null;  // where the touch is, while it is down
  }

  async touch(type, p) {
    if (!this.cdp) this.cdp = await this.g.context.newCDPSession(this.g.page);
    const touchPoints = type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }];
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    this.at = type === 'touchEnd' ? null : p;
  }

  // Where a node shows on the page, once it does.
  centre(nodePath) {
    return until(() => this.g.page.evaluate((p) => window.escapeRoomNodeCentre(p), nodePath),
                 `something visible at @${nodePath}`);
  }

  // A stage point (canvas device pixels) on the page.
  stagePoint(x, y) {
    return this.g.page.evaluate(([sx, sy]) => {
      const c = document.getElementById('game');
      const r = c.getBoundingClientRect();
      return { x: r.left + sx * r.width / c.width, y: r.top + sy * r.height / c.height };
    }, [x, y]);
  }

  point(c) {
    return c.path !== undefined ? this.centre(c.path) : this.stagePoint(c.x, c.y);
  }

  // One character after the other, each in a turn of its own as the runner
  // types them, into the page's input while a field has the keyboard.
  async typeText(text) {
    for (const ch of text) {
      const s = await this.g.state();
      if (s.textFocus !== null) {
        await until(() => this.g.page.evaluate(() => document.activeElement?.id === 'textInput'),
                    `the page's keyboard input for ${s.textFocus}`);
      }
      await this.g.page.keyboard.type(ch);
      await this.g.frames(2);
    }
  }

  async settle(ms) {
    await this.g.frames(1);
    const end = Date.now() + ms + 5000;  // the browser's own pace on top of the game's time
    for (;;) {
      const s = await this.g.state();
      if (s.running && s.running.length === 0) return;
      if (s.ended) return;
      if (Date.now() > end) throw new Error(`the game did not settle; still running: ${(s.running || ['?']).join('; ')}`);
      await this.g.frames(1);
    }
  }

  async play(c) {
    const page = this.g.page;
    switch (c.kind) {
      case 'wait': await page.waitForTimeout(c.ms); break;
      case 'tap': {
        const p = await this.point(c);
        await this.touch('touchStart', p);
        await this.touch('touchEnd', p);
        break;
      }
      case 'down': await this.touch('touchStart', await this.point(c)); break;
      case 'move': await this.touch('touchMove', await this.stagePoint(c.x, c.y)); break;
      case 'up': await this.touch('touchEnd', await this.point(c)); break;
      case 'hold': {
        // As many frame ticks as the runner holds it: the bar moves by the
        // tick, and a loaded browser keeps fewer ticks than its time gives.
        const p = await this.centre(c.path);
        await this.touch('touchStart', p);
        const from = (await this.g.state()).ticks;
        while ((await this.g.state()).ticks - from < Math.round(c.ms / TICK_MS)) await this.g.frames(1);
        await this.touch('touchEnd', p);
        break;
      }
      case 'drag': {
        const from = await this.centre(c.path);
        const to = await this.centre(c.path2);
        const ms = c.ms ?? 300;
        const steps = Math.max(1, Math.ceil(ms / STEP_MS));
        await this.touch('touchStart', from);
        for (let i = 1; i <= steps; ++i) {
          await page.waitForTimeout(ms / steps);
          const t = i / steps;
          await this.touch('touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
        }
        await this.touch('touchEnd', to);
        break;
      }
      case 'type': {
        const p = await this.centre(c.path);
        await this.touch('touchStart', p);
        await this.touch('touchEnd', p);
        await this.typeText(c.text);
        break;
      }
      case 'text': await this.typeText(c.text); break;
      case 'key': await page.keyboard.press({ back: 'Escape', tab: 'Tab', backspace: 'Backspace' }[c.name]); break;
      case 'settle': await this.settle(c.ms ?? 10000); break;
      case 'shot':
      case 'tree':
      case 'state':
        break;  // what the runner writes; the caller checks the states
      default: throw new Error(`the browser does not play "${c.kind}"`);
    }
  }
}

// What a state after a row of the chain must show, as the headless test
// checks it: the row's fields set, the bar holding exactly what the rows so
// far gave and did not use, the row's view (a window's row ends back where the
// window was opened) and input free; the last row ends on the congratulation
// screen with every item used up. `bar` is what the rows so far leave.
function rowProblems(step, s, bar, last, frames) {
  const problems = [];
  for (const field of step.sets) {
    const v = s.store?.[field];
    if (!(typeof v === 'boolean' ? v : typeof v === 'number' && v !== 0)) problems.push(`${field} is ${JSON.stringify(v)}`);
  }
  const expected = [...bar.entries()].filter(([, n]) => n !== 0).map(([k, n]) => `${k}×${n}`).sort();
  if (last) {
    if (s.screen !== 'cong') problems.push(`the screen is ${s.screen}, not cong`);
    if (expected.length) problems.push(`items left over: ${expected}`);
    return problems;
  }
  const shown = new Map();
  for (const item of s.bar || []) shown.set(item, (shown.get(item) || 0) + 1);
  const got = [...shown.entries()].map(([k, n]) => `${k}×${n}`).sort();
  if (got.join() !== expected.join()) problems.push(`the bar holds [${got}], the chain says [${expected}]`);
  if (step.window) {
    if (frames[s.view] === undefined || frames[s.view] !== s.store?.cframe)
      problems.push(`the view is ${s.view}, not the one ${step.view} was opened from (frame ${s.store?.cframe})`);
  } else if (s.view !== step.view) {
    problems.push(`the view is ${s.view}, not ${step.view}`);
  }
  if (s.inputLocked !== false) problems.push(`input is ${s.inputLocked ? 'locked' : JSON.stringify(s.inputLocked)}`);
  return problems;
}

export function playthroughTests(env) {
  test('the whole room played through in the browser follows the chain, row by row, to the congratulation screen', async () => {
    const file = path.join(env.repo, 'tests/scenarios/playthrough.txt');
    const script = readScript(file);
    const chain = JSON.parse(execFileSync(env.game, ['--chain'], { encoding: 'utf8' }));
    const byRow = new Map(chain.steps.map((s) => [s.row, s]));
    const lastRow = chain.steps.at(-1).row;

    const g = await openGame(env.browser, env.serveUrl);
    try {
      await g.firstFrame();
      const player = new PagePlayer(g);
      const bar = new Map();
      const checked = [];
      for (const c of script) {
        const where = `${path.basename(file)}:${c.line}: ${c.kind}${c.path ? ` @${c.path}` : ''}`;
        try {
          await player.play(c);
        } catch (e) {
          throw new Error(`${where}: ${e.message}`);
        }
        const m = c.kind === 'state' && /^row_(\d+)$/.exec(c.name);
        if (!m) continue;
        const step = byRow.get(Number(m[1]));
        assert.ok(step, `${where}: the chain has no row ${m[1]}`);
        assert.ok(!checked.length || step.row > checked.at(-1), `${where}: the rows in rising order, each once`);
        checked.push(step.row);
        for (const item of step.gives) bar.set(item, (bar.get(item) || 0) + 1);
        for (const item of step.uses) bar.set(item, (bar.get(item) || 0) - 1);
        let problems = [];
        try {
          await until(async () => {
            problems = rowProblems(step, await g.state(), bar, step.row === lastRow, chain.frames);
            return problems.length === 0;
          }, `row ${step.row}`, 5000);
        } catch {
          throw new Error(`${where}: row ${step.row} (${step.view}, ${step.does}): ${problems.join('; ')}`);
        }
      }
      assert.equal(checked.at(-1), lastRow, 'the script plays the room to its last row');
      assert.deepEqual(g.errors, []);
    } finally {
      await g.close();
    }
  });
}
