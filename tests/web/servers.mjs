// Servers for the browser tests, all on loopback: the project's own static
// server as a player runs it, and a test server that can swap the baked-in
// settings and answer the game's requests.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';

// scripts/serve.mjs on a free port; resolves once it says where it listens.
export function startServe(script, dir, extra = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script, '--port', '0', ...extra, dir], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => { child.kill(); reject(new Error(`serve.mjs did not start: ${err}`)); }, 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /at (https?:\/\/\S+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], child, close: () => new Promise((r) => { child.once('exit', r); child.kill(); }) });
      }
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.mjs ended (${code}): ${err}`)); });
  });
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webp': 'image/webp', '.ogg': 'audio/ogg', '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json' };

// A site's folder served as it is, on one address for its whole life, with
// the folder behind it swapped by `use(dir)`: a new build under the same
// address. Every request path is noted in `seen`.
export async function startPlainSite(dir) {
  let root = dir;
  const seen = [];
  const server = createServer(async (req, res) => {
    const p = new URL(req.url, 'http://x').pathname;
    seen.push(p);
    const rel = p.endsWith('/') ? `${p.slice(1)}index.html` : p.slice(1);
    let body;
    if (rel.split('/').includes('..')) { res.writeHead(404); return res.end(); }
    try { body = await fs.readFile(path.join(root, rel)); } catch { res.writeHead(404); return res.end(); }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    res.end(body);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`, seen,
    use: (d) => { root = d; },
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  };
}

// The site with `settings` merged into its settings.json, and `routes`
// (path -> handler(req, res)) for the game's outside requests. Every request
// is noted in `seen`.
export async function startTestSite(dir, { settings = {}, routes = {} } = {}) {
  const base = JSON.parse(await fs.readFile(path.join(dir, 'assets/settings.json'), 'utf8'));
  const settingsBytes = Buffer.from(JSON.stringify({ ...base, ...settings }));
  const manifest = JSON.parse(await fs.readFile(path.join(dir, 'files.json'), 'utf8'));
  for (const e of manifest.assets)
    if (e.path === 'assets/settings.json') Object.assign(e, { bytes: settingsBytes.length, hash: `test${Date.now()}` });
  const overrides = { '/files.json': Buffer.from(JSON.stringify(manifest)), '/assets/settings.json': settingsBytes };
  const seen = [];
  const server = createServer(async (req, res) => {
    const p = new URL(req.url, 'http://x').pathname;
    seen.push({ path: p, req });
    if (routes[p]) return routes[p](req, res);
    const rel = p === '/' ? 'index.html' : p.slice(1);
    let body = overrides[p];
    if (!body) {
      if (rel.split('/').includes('..')) { res.writeHead(404); return res.end(); }
      try { body = await fs.readFile(path.join(dir, rel)); } catch { res.writeHead(404); return res.end(); }
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream', 'Content-Length': body.length });
    res.end(body);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url, seen,
    close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  };
}
