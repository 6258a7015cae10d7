// scripts/serve.mjs as a player's browser meets it.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { request } from 'node:http';
import { get as getSecure } from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from './harness.mjs';
import { startServe } from './servers.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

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
      ['/manifest.webmanifest', 'application/manifest+json'],
      ['/sw.js', 'text/javascript'],
      ['/icons/icon-192.png', 'image/png'],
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

  test('the static server over https with the certificate made for this computer, which its own authority vouches for', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'er-https-'));
    let serve = null;
    try {
      const made = execFileSync(path.join(repo, 'scripts/https_cert.sh'), [dir], { encoding: 'utf8' });
      assert.match(made, /made .*server\.crt/);
      assert.equal(fs.statSync(path.join(dir, 'ca.key')).mode & 0o077, 0, 'the keys are the owner\'s alone');
      assert.equal(fs.statSync(path.join(dir, 'server.key')).mode & 0o077, 0);
      assert.match(execFileSync(path.join(repo, 'scripts/https_cert.sh'), [dir], { encoding: 'utf8' }), /is current/, 'made once');
      serve = await startServe(path.join(repo, 'scripts/serve.mjs'), env.site,
        ['--cert', path.join(dir, 'server.crt'), '--key', path.join(dir, 'server.key')]);
      assert.match(serve.url, /^https:\/\/127\.0\.0\.1:\d+\/$/);
      // Trusting only the computer's own authority, as the phone does.
      const ca = fs.readFileSync(path.join(dir, 'ca.crt'));
      const res = await new Promise((resolve, reject) => {
        getSecure(`${serve.url}index.html`, { ca }, (r) => { r.resume(); r.on('end', () => resolve(r)); }).on('error', reject);
      });
      assert.equal(res.statusCode, 200);
      assert.equal(res.headers['content-type'].split(';')[0], 'text/html');
      const refused = await new Promise((resolve) => {
        getSecure(`${serve.url}index.html`, (r) => { r.resume(); resolve(null); }).on('error', resolve);
      });
      assert.ok(refused, 'unknown to a client that does not trust the authority');
      const half = spawnSync(process.execPath, [path.join(repo, 'scripts/serve.mjs'), '--cert', path.join(dir, 'server.crt'), env.site], { encoding: 'utf8' });
      assert.equal(half.status, 64);
      assert.match(half.stderr, /--cert and --key go together/);
    } finally {
      if (serve) await serve.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}
