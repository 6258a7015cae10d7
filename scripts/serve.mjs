#!/usr/bin/env node
// A small static file server for the browser build, on Node's standard
// library only:
//   node scripts/serve.mjs [--host H] [--port P] [--cert FILE --key FILE] [DIR]
//
// Serves DIR (default build/web/site) on 127.0.0.1 unless told otherwise;
// --host 0.0.0.0 lets a phone on the same network in. --port 0 picks a free
// port. --cert and --key (PEM files, as scripts/https_cert.sh makes them)
// serve it over https: a phone gets a secure page only so, and the game
// installs and plays offline only on one. Prints "serving DIR at
// http(s)://HOST:PORT/" once it listens.
import { createServer } from 'node:http';
import { createServer as createSecureServer } from 'node:https';
import { createReadStream, readFileSync, promises as fs } from 'node:fs';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import process from 'node:process';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ogg': 'audio/ogg',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.ico': 'image/x-icon',
};

function usage(message) {
  if (message) process.stderr.write(`serve.mjs: ${message}\n`);
  process.stderr.write('usage: node scripts/serve.mjs [--host HOST] [--port PORT] [--cert FILE --key FILE] [DIR]\n');
  process.exit(64);
}

function parseArgs(argv) {
  const o = { host: '127.0.0.1', port: 8080, dir: 'build/web/site', cert: null, key: null };
  let dirGiven = false;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--host' || a === '--port' || a === '--cert' || a === '--key') {
      const v = argv[++i];
      if (v === undefined) usage(`${a} needs a value`);
      if (a === '--host') o.host = v;
      else if (a === '--cert') o.cert = v;
      else if (a === '--key') o.key = v;
      else {
        if (!/^\d+$/.test(v) || Number(v) > 65535) usage(`not a port: ${v}`);
        o.port = Number(v);
      }
    } else if (a === '-h' || a === '--help') {
      usage();
    } else if (a.startsWith('-') || dirGiven) {
      usage(`unexpected argument: ${a}`);
    } else {
      o.dir = a;
      dirGiven = true;
    }
  }
  if (!o.cert !== !o.key) usage('--cert and --key go together');
  return o;
}

// The file under `root` that the request path names, or null when it names
// nothing there (a path that climbs out, a hidden file, a link out of root).
async function resolve(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const parts = decoded.split('/').filter((p) => p !== '');
  if (parts.some((p) => p === '..' || p.startsWith('.') || p.includes('\\'))) return null;
  let file = path.join(root, ...parts);
  let st;
  try {
    st = await fs.stat(file);
    if (st.isDirectory()) {
      file = path.join(file, 'index.html');
      st = await fs.stat(file);
    }
    if (!st.isFile()) return null;
    const real = await fs.realpath(file);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    return { file: real, size: st.size, mtime: st.mtime };
  } catch {
    return null;
  }
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  let root;
  try {
    root = await fs.realpath(o.dir);
    if (!(await fs.stat(root)).isDirectory()) throw new Error('not a folder');
  } catch {
    usage(`no folder to serve at ${o.dir} (build it first: ./play --web)`);
  }

  let tls = null;
  if (o.cert) {
    try {
      tls = { cert: readFileSync(o.cert), key: readFileSync(o.key) };
    } catch (e) {
      usage(`cannot read the certificate or its key: ${e.message}`);
    }
  }
  const handler = async (req, res) => {
    const send = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text) });
      res.end(req.method === 'HEAD' ? undefined : text);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.setHeader('Allow', 'GET, HEAD');
      return send(405, 'method not allowed\n');
    }
    let urlPath;
    try {
      urlPath = new URL(req.url, 'http://localhost').pathname;
    } catch {
      return send(400, 'bad request\n');
    }
    const found = await resolve(root, urlPath);
    if (!found) return send(404, 'not found\n');
    const type = TYPES[path.extname(found.file).toLowerCase()] || 'application/octet-stream';
    res.writeHead(200, {
      'Content-Type': type,
      'Content-Length': found.size,
      'Last-Modified': found.mtime.toUTCString(),
      // Files are fetched with their hash in the query, so the page is never
      // stale; revalidating keeps a rebuilt site from mixing with an old one.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') return res.end();
    const stream = createReadStream(found.file);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  };
  let server;
  try {
    server = tls ? createSecureServer(tls, handler) : createServer(handler);
  } catch (e) {
    usage(`not a certificate and key that go together: ${e.message}`);
  }
  server.on('error', (e) => {
    process.stderr.write(`serve.mjs: cannot listen on ${o.host}:${o.port}: ${e.message}\n`);
    process.exit(1);
  });
  server.listen(o.port, o.host, () => {
    const { port } = server.address();
    const shown = o.host.includes(':') ? `[${o.host}]` : o.host;
    const scheme = tls ? 'https' : 'http';
    process.stdout.write(`serving ${root} at ${scheme}://${shown}:${port}/\n`);
    if (o.host === '0.0.0.0' || o.host === '::') {
      // Where a phone on the same network finds it.
      for (const list of Object.values(networkInterfaces()))
        for (const a of list || [])
          if (!a.internal && a.family === 'IPv4') process.stdout.write(`  from the network: ${scheme}://${a.address}:${port}/\n`);
    }
    process.stdout.write('Ctrl-C stops it.\n');
  });
  const stop = () => server.close(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main();
