// scripts/serve.mjs as a player's browser meets it.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { test } from './harness.mjs';

// A raw request, so paths reach the server exactly as written.
function get(base, rawPath, method = 'GET') {
  const u = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ host: u.hostname, port: u.port, path: rawPath, method }, (res) => {
      res.resume();
      res.on('end', () => resolve(res));
    });
    req.on('error', reject);
    req.end();
  });
}

export function serveTests(env) {
  test('the static server gives each file of the site its type', async () => {
    const cases = [
      ['/', 'text/html'],
      ['/index.html', 'text/html'],
      ['/loader.js', 'text/javascript'],
      ['/escape-room.js', 'text/javascript'],
      ['/escape-room.wasm', 'application/wasm'],
      ['/files.json', 'application/json'],
      ['/assets/atlas.json', 'application/json'],
      ['/assets/sounds/bg.ogg', 'audio/ogg'],
      ['/assets/settings.json?v=1', 'application/json'],
    ];
    for (const [p, type] of cases) {
      const res = await get(env.serveUrl, p);
      assert.equal(res.statusCode, 200, p);
      assert.equal(res.headers['content-type'].split(';')[0], type, p);
      assert.equal(res.headers['x-content-type-options'], 'nosniff', p);
    }
  });

  test('the static server serves nothing outside its folder and only reads', async () => {
    const cases = [
      ['/../../../etc/passwd', 'GET', 404],
      ['/%2e%2e/%2e%2e/etc/passwd', 'GET', 404],
      ['/assets/..%2f..%2f..%2fetc/passwd', 'GET', 404],
      ['/assets/%00', 'GET', 404],
      ['/%E0%A4%A', 'GET', 404],
      ['/.hidden', 'GET', 404],
      ['/no-such-file', 'GET', 404],
      ['/index.html', 'HEAD', 200],
      ['/index.html', 'POST', 405],
      ['/index.html', 'PUT', 405],
    ];
    for (const [p, method, status] of cases) {
      const res = await get(env.serveUrl, p, method);
      assert.equal(res.statusCode, status, `${method} ${p}`);
    }
  });
}
