#!/usr/bin/env node
// A stand-in for the game's outside services, on loopback only, for tests and
// demos: node scripts/local_service.mjs [--port P] [--settings-out FILE] [--site DIR]
//
// Serves the connectivity probe, the more-games feed with a picture for every
// game, the click counter, the page of further apps, store pages, the
// walkthrough's video page and a stand-in for the video service's embeddable
// player that speaks its message API. --settings-out writes a settings file
// that points every host at this service (the game reads it with --settings);
// --site serves the browser build too, with its settings pointed here.
// Prints "local service at http://127.0.0.1:PORT/" once it listens.
import { createServer } from 'node:http';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { deflateSync } from 'node:zlib';

// The games of the feed by category: names of made-up games.
export const CATALOGUE = {
  Escape_Game: ['Attic Escape', 'Lighthouse Keeper', 'The Clockmaker', 'Greenhouse Riddle', 'Cellar Door', 'Train Car 9',
    'Library After Dark', 'The Lost Cabin', 'Harbour Office', 'Observatory', 'The Old Mill', 'Winter Lodge',
    'Bakery Back Room', 'Museum Night'],
  Dress_up_Game: ['Summer Picnic', 'Ballroom Gown', 'Rainy Day Coat', 'Garden Party', 'Space Cadet', 'Costume Box',
    'Ice Skater', 'Market Day', 'Tea Party', 'Harvest Fair'],
  Kissing_Game: ['Park Bench', 'Rooftop Stars', 'Rowing Boat'],
  Hidden_Objects: ['Toy Shop', 'Busy Kitchen', 'Old Station', 'Flea Market', 'Pirate Deck', 'Castle Hall',
    'Bookshop', 'Seaside Pier', 'Workshop', 'Farmyard', 'Music Room', 'Winter Street'],
};

// A small PNG: the game's own colour with a lighter disc, `size` pixels square.
export function picture(n, size = 96) {
  const hue = (n * 47) % 360;
  const rgb = (h, s, l) => {
    const k = (m) => (m + h / 30) % 12;
    const a = s * Math.min(l, 1 - l);
    return [0, 8, 4].map((m) => Math.round(255 * (l - a * Math.max(-1, Math.min(k(m) - 3, 9 - k(m), 1)))));
  };
  const bg = rgb(hue, 0.45, 0.42), disc = rgb(hue, 0.55, 0.72);
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; ++y) {
    raw[y * (size * 4 + 1)] = 0;
    for (let x = 0; x < size; ++x) {
      const dx = x - size * 0.45, dy = y - size * 0.42;
      const c = dx * dx + dy * dy < (size * 0.3) ** 2 ? disc : bg;
      raw.set([...c, 255], y * (size * 4 + 1) + 1 + x * 4);
    }
  }
  const crcTable = [...Array(256)].map((_, i) => { let c = i; for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
  const crc = (b) => { let c = 0xffffffff; for (const x of b) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, body) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(body.length);
    const tb = Buffer.concat([Buffer.from(type, 'latin1'), body]);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(tb));
    return Buffer.concat([len, tb, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 6;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const escape = (s) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

// The feed in the catalogue service's format, every address on `base`.
export function feed(base) {
  let n = 0;
  const parts = ['<?xml version="1.0" encoding="UTF-8"?>', '<games>'];
  for (const [category, names] of Object.entries(CATALOGUE)) {
    parts.push(`  <${category}>`);
    for (const name of names) {
      ++n;
      parts.push('    <data>', `      <game_name>${escape(name)}</game_name>`, `      <icon>${base}/icons/${n}.png</icon>`,
        `      <goole_play_link>${base}/store/game-${n}</goole_play_link>`, `      <id>${n}</id>`, '    </data>');
    }
    parts.push(`  </${category}>`);
  }
  parts.push('</games>', '');
  return parts.join('\n');
}

const page = (title, body) => `<!doctype html><html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>${escape(title)}</title><style>body{font-family:sans-serif;background:#fbf1da;color:#4a2a14;margin:2em}h1{color:#74365a}
a{color:#17504f}</style></head><body>${body}</body></html>`;

// The stand-in player: a dark screen with a play button, speaking the player's
// message API: it answers "listening" with onReady, and commands with state changes.
const playerPage = (videoId) => page('Walkthrough player', `
<style>body{margin:0;background:#111;color:#eee;display:flex;align-items:center;justify-content:center;height:100vh}
button{font-size:1.4em;padding:.5em 1.2em}</style>
<div><p id="what">Walkthrough video ${escape(videoId)}</p><button id="play">Play</button> <span id="state">cued</span></div>
<script>
var parentOrigin = null, id = 0;
function tell(event, info) { if (parentOrigin) parent.postMessage(JSON.stringify({ event: event, info: info, id: id, channel: 'widget' }), parentOrigin); }
window.addEventListener('message', function (e) {
  if (e.source !== parent) return;
  var m; try { m = JSON.parse(e.data); } catch (x) { return; }
  if (m.event === 'listening') { parentOrigin = e.origin; id = m.id; tell('onReady'); tell('onStateChange', 5); }
  else if (m.event === 'command') {
    window.commands = (window.commands || []).concat([m.func + ' ' + JSON.stringify(m.args)]);
    if (m.func === 'cueVideoById') { document.getElementById('state').textContent = 'cued'; tell('onStateChange', 5); }
    if (m.func === 'playVideo') { document.getElementById('state').textContent = 'playing'; tell('onStateChange', 1); }
  }
});
document.getElementById('play').onclick = function () { document.getElementById('state').textContent = 'playing'; tell('onStateChange', 1); };
</script>`);

export function startLocalService({ port = 0, site = null, settings = {} } = {}) {
  return new Promise((resolve, reject) => {
    const seen = [];
    let base = '';
    const server = createServer(async (req, res) => {
      const url = new URL(req.url, 'http://local');
      seen.push(url.pathname + url.search);
      const send = (status, type, body) => {
        res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body),
          'Access-Control-Allow-Origin': '*', 'Cache-Control': 'no-store' });
        res.end(req.method === 'HEAD' ? undefined : body);
      };
      const p = url.pathname;
      const html = (title, body) => send(200, 'text/html; charset=utf-8', page(title, body));
      if (p === '/amfphp/gateway.php') return send(200, 'text/plain', 'ok\n');
      if (p === '/admin/new_xmlview.php') return send(200, 'text/xml; charset=utf-8', feed(base));
      let m;
      if ((m = /^\/icons\/(\d+)\.png$/.exec(p))) return send(200, 'image/png', picture(Number(m[1])));
      if (p === '/admin/' && url.searchParams.get('page') === 'counter')
        return html('Counted', `<p>Counted a visit for game ${escape(url.searchParams.get('id') || '')}.</p>`);
      if ((m = /^\/store\/([\w-]+)$/.exec(p))) return html('Store', `<h1>${escape(m[1])}</h1><p>The store page of ${escape(m[1])}.</p>`);
      if (p === '/ourapp_mobile.html') {
        const list = Object.values(CATALOGUE).flat().slice(0, 6).map((g, i) => `<li><a href="${base}/store/game-${i + 1}" target="_blank">${escape(g)}</a></li>`).join('');
        return html('More apps', `<h1>More apps</h1><ul>${list}</ul>`);
      }
      if (p === '/watch') return html('Walkthrough', `<h1>Walkthrough</h1><p>The walkthrough video ${escape(url.searchParams.get('v') || '')}.</p>`);
      if ((m = /^\/embed\/([\w-]+)$/.exec(p))) return send(200, 'text/html; charset=utf-8', playerPage(m[1]));
      if (site) return serveSite(req, res, p);
      send(404, 'text/plain', 'not found\n');
    });
    // The browser build, with its settings pointed at this service.
    const serveSite = async (req, res, p) => {
      const rel = p === '/' ? 'index.html' : p.slice(1);
      if (rel.split('/').some((x) => x === '..' || x.startsWith('.'))) { res.writeHead(404); return res.end(); }
      let body;
      try {
        if (rel === 'assets/settings.json') body = Buffer.from(JSON.stringify(siteSettings()));
        else if (rel === 'files.json') {
          const manifest = JSON.parse(await fs.readFile(path.join(site, rel), 'utf8'));
          const s = Buffer.from(JSON.stringify(siteSettings()));
          for (const e of manifest.assets) if (e.path === 'assets/settings.json') Object.assign(e, { bytes: s.length, hash: 'local' });
          body = Buffer.from(JSON.stringify(manifest));
        } else body = await fs.readFile(path.join(site, rel));
      } catch { res.writeHead(404); return res.end(); }
      const types = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.wasm': 'application/wasm',
        '.png': 'image/png', '.ogg': 'audio/ogg', '.ttf': 'font/ttf' };
      res.writeHead(200, { 'Content-Type': types[path.extname(rel)] || 'application/octet-stream', 'Content-Length': body.length, 'Cache-Control': 'no-cache' });
      res.end(body);
    };
    const siteSettings = () => ({ ...localSettings(base), ...settings });
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      base = `http://127.0.0.1:${server.address().port}`;
      resolve({ base, url: `${base}/`, seen, settings: localSettings(base),
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }) });
    });
  });
}

// Settings that point every host at the service.
export function localSettings(base) {
  return { serviceHost: base, webHost: base, videoHost: base, videoId: 'walkthrough',
    featuredGameUrl: `${base}/store/featured`, storeId: 'escape.room.local',
    ratingsPageUrl: `${base}/store/escape.room.local?reviews=1`, probeTimeoutMs: 6000 };
}

async function main() {
  const args = process.argv.slice(2);
  const o = { port: 8090, settingsOut: null, site: null };
  for (let i = 0; i < args.length; ++i) {
    const a = args[i], v = args[i + 1];
    if ((a === '--port' || a === '--settings-out' || a === '--site') && v === undefined) fail(`${a} needs a value`);
    if (a === '--port') { if (!/^\d+$/.test(v) || Number(v) > 65535) fail(`not a port: ${v}`); o.port = Number(v); ++i; }
    else if (a === '--settings-out') { o.settingsOut = v; ++i; }
    else if (a === '--site') { o.site = path.resolve(v); ++i; }
    else fail(`unexpected argument: ${a}`);
  }
  const s = await startLocalService({ port: o.port, site: o.site });
  if (o.settingsOut) await fs.writeFile(o.settingsOut, JSON.stringify(s.settings, null, 2) + '\n');
  process.stdout.write(`local service at ${s.url}\n`);
  if (o.settingsOut) process.stdout.write(`settings in ${o.settingsOut}\n`);
  if (o.site) process.stdout.write(`the browser build at ${s.url}\n`);
  process.stdout.write('Ctrl-C stops it.\n');
  const stop = () => s.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

function fail(message) {
  process.stderr.write(`local_service.mjs: ${message}\nusage: node scripts/local_service.mjs [--port P] [--settings-out FILE] [--site DIR]\n`);
  process.exit(64);
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) main();
