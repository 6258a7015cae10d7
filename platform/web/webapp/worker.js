// The service worker that keeps the game on the device, so that it starts
// again without a network. The build writes it as sw.js at the site's root,
// with BUILD filled in: the build's version and every file the page fetches,
// by the address it fetches it at and the first 16 hex digits of its SHA-256.
//
// - Installing caches the page, the code, the settings, sounds and font under
//   the build's version, and the atlas pages of every scale an earlier
//   version kept; a file whose hash an older cache already holds is copied
//   from there, anything else comes from the network, and every file is
//   checked against its hash, so a cache never mixes two builds.
// - The page asks for the pages of its scale once its first screen is drawn
//   ({keep: [scale]}); they are fetched in the background.
// - Requests for the build's files are answered from the cache first, and
//   from the network (then kept) when the cache lacks them. Everything else,
//   the game's web services above all, goes to the network untouched.
// - A new version waits until no window runs the old one (or the one window
//   there is asks for it at its start, before it loaded anything), then drops
//   every other version of this game's cache.
'use strict';

const BUILD = null;  // filled in by the build

const scope = new URL(self.registration.scope);
const prefix = `The Locked Study ${scope.href} `;
const CACHE = prefix + BUILD.version;
// Each file's address (absolute) and hash; the page's address by itself too.
const hashes = new Map();
for (const list of [BUILD.common, ...Object.values(BUILD.scales)])
  for (const [rel, hash] of list) hashes.set(new URL(rel, scope).href, hash);
const pageAddress = new URL('index.html', scope).href;

async function sha16(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A response of the file's bytes with its own type, to keep or to answer with.
const answer = (buffer, type) => new Response(buffer, { status: 200, headers: type ? { 'Content-Type': type } : {} });

// The file at `address`, checked, from an older cache or the network, and
// kept; one fetch per file however many ask for it at once.
const fetching = new Map();
function obtain(cache, address) {
  if (fetching.has(address)) return fetching.get(address);
  const want = hashes.get(address);
  const job = (async () => {
    for (const name of await caches.keys()) {
      if (!name.startsWith(prefix) || name === CACHE) continue;
      const old = await (await caches.open(name)).match(address);
      if (!old) continue;
      const buffer = await old.arrayBuffer();
      if ((await sha16(buffer)) !== want) continue;
      const type = old.headers.get('Content-Type');
      await cache.put(address, answer(buffer, type));
      return { buffer, type, kept: true };
    }
    // A file named by its hash may come from the browser's own cache; one
    // that does not match it there, and the others, are asked for again.
    const modes = /[?&]v=/.test(address) ? ['force-cache', 'no-cache'] : ['no-cache'];
    let got;
    for (const mode of modes) {
      const response = await fetch(address, { cache: mode, credentials: 'same-origin' });
      if (!response.ok) throw new Error(`${address}: ${response.status} ${response.statusText}`);
      const buffer = await response.arrayBuffer();
      got = { buffer, type: response.headers.get('Content-Type'), kept: (await sha16(buffer)) === want };
      if (got.kept) break;
    }
    // A file that is not this build's is handed on but never kept.
    if (got.kept) await cache.put(address, answer(got.buffer, got.type));
    return got;
  })();
  fetching.set(address, job);
  const done = () => fetching.delete(address);
  job.then(done, done);
  return job;
}

// Every address of `list` into this version's cache, a few at a time; rejects
// with the first that fails.
async function fill(list) {
  const cache = await caches.open(CACHE);
  const addresses = list.map(([rel]) => new URL(rel, scope).href);
  let at = 0;
  const worker = async () => {
    while (at < addresses.length) {
      const address = addresses[at++];
      if (await cache.match(address)) continue;
      const got = await obtain(cache, address);
      if (!got.kept) throw new Error(`${address} is not the file of this build`);
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
}

// The art scales an older version kept pages of.
async function scalesKept() {
  const scales = new Set();
  for (const name of await caches.keys()) {
    if (!name.startsWith(prefix)) continue;
    for (const request of await (await caches.open(name)).keys()) {
      const m = /\/atlas@(\d+)x-[^/]*$/.exec(new URL(request.url).pathname);
      if (m) scales.add(m[1]);
    }
  }
  return [...scales].filter((s) => BUILD.scales[s]);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const scales = await scalesKept();
    await fill(BUILD.common.concat(...scales.map((s) => BUILD.scales[s])));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(prefix) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  const data = event.data || {};
  if (Array.isArray(data.keep)) {
    const lists = data.keep.map(String).filter((s) => BUILD.scales[s]).map((s) => BUILD.scales[s]);
    event.waitUntil(fill([].concat(...lists)).catch(() => { /* what is missing comes on a later visit */ }));
  } else if (data.takeOver) {
    // Only the window asking runs the game: a waiting version may take over.
    event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      if (windows.length <= 1) return self.skipWaiting();
      if (event.source) event.source.postMessage({ takeOver: false });
      return undefined;
    }));
  }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  let address = url.href;
  if (request.mode === 'navigate') {
    // The page itself, at the scope's root or by its name, with any query.
    if (url.origin !== scope.origin || (url.pathname !== scope.pathname && url.href.split(/[?#]/)[0] !== pageAddress)) return;
    address = pageAddress;
  } else if (!hashes.has(address)) {
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(address);
    if (kept) return kept;
    try {
      const got = await obtain(cache, address);
      return answer(got.buffer, got.type);
    } catch (e) {
      return fetch(request);
    }
  })());
});
