// Runner scripts (tests/scenarios/*.txt) read in JavaScript, so that the
// browser tests play the very blocks the headless runner plays. The game
// binary's parser is the authority on the format; this one reads the same
// lines and refuses what it does not know, naming the file and line.
import { readFileSync } from 'node:fs';
import path from 'node:path';

const ARGS = {
  wait: ['ms'], tap: ['point'], down: ['point'], up: ['point'], move: ['x', 'y'], hold: ['path', 'ms'],
  drag: ['path', 'path2', 'ms?'], type: ['path', 'text'], text: ['text'], key: ['name'], focus: ['name'],
  resize: ['x', 'y'], settle: ['ms?'], shot: ['name'], state: ['name'], tree: ['name'],
};

// "\\" is a backslash and "\xHH" a byte; the bytes are UTF-8.
export function unescapeText(word) {
  const bytes = [];
  for (let i = 0; i < word.length;) {
    if (word[i] === '\\' && word[i + 1] === '\\') {
      bytes.push(0x5c);
      i += 2;
    } else if (word[i] === '\\' && word[i + 1] === 'x' && /^[0-9a-fA-F]{2}$/.test(word.slice(i + 2, i + 4))) {
      bytes.push(parseInt(word.slice(i + 2, i + 4), 16));
      i += 4;
    } else {
      const cp = word.codePointAt(i);
      bytes.push(...Buffer.from(String.fromCodePoint(cp), 'utf8'));
      i += cp > 0xffff ? 2 : 1;
    }
  }
  return Buffer.from(bytes).toString('utf8');
}

// [{ kind, line, ms?, x?, y?, path?, path2?, name?, text? }], paths without the '@'.
export function parseScript(text, fileName) {
  const commands = [];
  text.split('\n').forEach((raw, index) => {
    const line = index + 1;
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const fail = (why) => { throw new Error(`${fileName}:${line}: ${why}`); };
    const [kind, ...rest] = words;
    const spec = ARGS[kind];
    if (!spec) fail(`unknown command "${kind}"`);
    const c = { kind, line };
    let at = 0;
    const number = (w) => {
      const v = Number(w);
      if (w === undefined || !Number.isFinite(v)) fail(`${kind}: "${w}" is not a number`);
      return v;
    };
    const nodePath = (w) => {
      if (!w || !w.startsWith('@') || w.length < 2) fail(`${kind}: expected @PATH, got "${w ?? ''}"`);
      return w.slice(1);
    };
    for (const arg of spec) {
      const w = rest[at];
      if (arg === 'point') {
        if (w && w.startsWith('@')) {
          c.path = nodePath(w);
          at += 1;
        } else {
          c.x = number(w);
          c.y = number(rest[at + 1]);
          at += 2;
        }
      } else if (arg === 'ms?') {
        if (w !== undefined) c.ms = number(w);
        at += w !== undefined ? 1 : 0;
      } else {
        if (w === undefined) fail(`${kind}: missing ${arg}`);
        if (arg === 'ms' || arg === 'x' || arg === 'y') c[arg] = number(w);
        else if (arg === 'path' || arg === 'path2') c[arg] = nodePath(w);
        else if (arg === 'text') c.text = unescapeText(w);
        else c.name = w;
        at += 1;
      }
    }
    if (at < rest.length) fail(`${kind}: unexpected "${rest[at]}"`);
    commands.push(c);
  });
  return commands;
}

export function readScript(file) {
  return parseScript(readFileSync(file, 'utf8'), path.basename(file));
}
