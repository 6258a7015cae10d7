// platform/web/http.js run in Node against a loopback server: the time and
// size limits, answers that need only the headers, cancelling, and exactly one
// answer per request.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import vm from 'node:vm';
import { test, until } from './harness.mjs';

// The library with the few parts of the generated loader it uses.
function loadLibrary(file) {
  const heap = { bytes: new Uint8Array(1 << 20), top: 8 };
  const answers = [];
  const g = {
    fetch, AbortController, setTimeout, clearTimeout, console, Number, Promise, Uint8Array,
    mergeInto: (_, o) => Object.assign(g, o),
    LibraryManager: { library: {} },
    _malloc: (n) => { const p = heap.top; heap.top += n + 8; return p; },
    _free: () => {},
    lengthBytesUTF8: (s) => Buffer.byteLength(s),
    stringToUTF8: (s, p) => { const b = Buffer.from(s); heap.bytes.set(b, p); heap.bytes[p + b.length] = 0; },
    // C strings are passed in as JS strings; the library's own come from the heap.
    UTF8ToString: (p) => {
      if (typeof p === 'string') return p;
      let end = p;
      while (heap.bytes[end]) ++end;
      return Buffer.from(heap.bytes.subarray(p, end)).toString();
    },
    Module: {
      _er_web_http_done: (id, ok, status, body, len, err) => answers.push({
        id, ok: !!ok, status, body: Buffer.from(heap.bytes.subarray(body, body + len)).toString(),
        error: err ? g.UTF8ToString(err) : '',
      }),
    },
  };
  Object.defineProperty(g, 'HEAPU8', { get: () => heap.bytes });
  vm.createContext(g);
  vm.runInContext(readFileSync(file, 'utf8'), g, { filename: file });
  g.ErHttp = g.$ErHttp;
  return { g, answers };
}

export function httpLibraryTests(env) {
  test('fetch for the game: limits, headers-only answers, cancelling, one answer each', async () => {
    const hanging = [];
    const server = createServer((req, res) => {
      const p = req.url;
      if (p === '/small') { res.writeHead(200, { 'Content-Length': 5 }); res.end('hello'); }
      else if (p === '/missing') { res.writeHead(404); res.end('gone'); }
      else if (p === '/declared-big') { res.writeHead(200, { 'Content-Length': 100 }); res.end('x'.repeat(100)); }
      else if (p === '/streamed-big') { res.writeHead(200); res.write('x'.repeat(60)); res.end('x'.repeat(60)); }
      else if (p === '/headers-then-nothing') { res.writeHead(200); res.write('x'); hanging.push(res); }
      else if (p === '/silent') { hanging.push(res); }
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const base = `http://127.0.0.1:${server.address().port}`;
    // A port that was just free refuses connections.
    const closed = createServer();
    await new Promise((r) => closed.listen(0, '127.0.0.1', r));
    const refused = `http://127.0.0.1:${closed.address().port}/`;
    await new Promise((r) => closed.close(r));

    const { g, answers } = loadLibrary(env.httpLibrary);
    const cases = [
      // path, timeoutMs, maxBytes, wantBody, expected
      [`${base}/small`, 2000, 64, 1, { ok: true, status: 200, body: 'hello' }],
      [`${base}/missing`, 2000, 64, 1, { ok: true, status: 404, body: 'gone' }],
      [`${base}/declared-big`, 2000, 64, 1, { ok: false, error: /response too large/ }],
      [`${base}/streamed-big`, 2000, 100, 1, { ok: false, error: /response too large/ }],
      [`${base}/headers-then-nothing`, 5000, 64, 0, { ok: true, status: 200, body: '' }],
      [`${base}/silent`, 300, 64, 1, { ok: false, error: /no answer within 300 ms/ }],
      [refused, 2000, 64, 1, { ok: false, error: /cannot be fetched/ }],
    ];
    try {
      cases.forEach(([url, timeout, max, want], i) => g.er_http_get(i + 1, url, timeout, max, want));
      const cancelled = cases.length + 1;
      g.er_http_get(cancelled, `${base}/silent`, 300, 64, 1);
      g.er_http_cancel(cancelled);
      await until(() => answers.length >= cases.length, 'every answer', 8000);
      await new Promise((r) => setTimeout(r, 500));  // past every time limit: nothing more comes
      assert.deepEqual(answers.map((a) => a.id).sort((a, b) => a - b), cases.map((_, i) => i + 1), 'one answer each, none for the cancelled');
      for (const a of answers) {
        const [url, , , , want] = cases[a.id - 1];
        assert.equal(a.ok, want.ok, url);
        if (want.status !== undefined) assert.equal(a.status, want.status, url);
        if (want.body !== undefined) assert.equal(a.body, want.body, url);
        if (want.error) assert.match(a.error, want.error, url);
      }
    } finally {
      for (const res of hanging) res.destroy();
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    }
  });
}
