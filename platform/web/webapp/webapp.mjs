// Makes the laid-out site an app a phone can install and play offline:
//   node webapp.mjs RSVG_CONVERT SITE_DIR
// run after the site is laid out (files.json written).
//
// - Rasterizes the icons: every icons/NAME-SIZE.png that the web app manifest
//   or index.html names is drawn from NAME.svg beside this script at SIZE x
//   SIZE; icons nothing names any more are removed.
// - Writes sw.js, the service worker (worker.js here), with the build's
//   version and every file the page fetches by the address it fetches it at
//   and the first 16 hex digits of its SHA-256: the page, its script, its
//   manifest and the icons it links, files.json, the code, the common
//   art and the sounds, and per scale the atlas pages. A site that changed in any of them, or a changed
//   worker, gets a new version.
// Files are written only when they change, so an unchanged site keeps its dates.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [rsvg, site] = process.argv.slice(2);
if (!rsvg || !site) {
  console.error('usage: node webapp.mjs RSVG_CONVERT SITE_DIR');
  process.exit(64);
}
const fail = (text) => { console.error(`webapp.mjs: ${text}`); process.exit(1); };
const read = (rel) => {
  try { return fs.readFileSync(path.join(site, rel)); } catch { return fail(`${path.join(site, rel)} is missing`); }
};
const writeIfChanged = (file, data) => {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(data))) return;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, data);
};
const hash16 = (data) => createHash('sha256').update(data).digest('hex').slice(0, 16);

// The icons the manifest and the page name.
const MANIFEST = 'manifest.webmanifest';
let manifest;
try { manifest = JSON.parse(read(MANIFEST).toString('utf8')); } catch (e) { fail(`${MANIFEST}: ${e.message}`); }
const page = read('index.html').toString('utf8');
const linked = [...page.matchAll(/<link\b[^>]*\bhref="(icons\/[^"]+)"/g)].map((m) => m[1]);
const named = new Set([...(manifest.icons || []).map((i) => i.src), ...linked]);
const icons = [...named].sort().map((src) => {
  const m = /^icons\/([a-z0-9-]+)-(\d+)\.png$/.exec(src);
  if (!m) fail(`an icon is named icons/NAME-SIZE.png, not ${src}`);
  const svg = path.join(here, `${m[1]}.svg`);
  if (!fs.existsSync(svg)) fail(`${src} has no picture to draw it from (${svg})`);
  return { src, svg, size: Number(m[2]) };
});
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'webapp-'));
try {
  for (const icon of icons) {
    const out = path.join(scratch, 'icon.png');
    execFileSync(rsvg, ['-w', String(icon.size), '-h', String(icon.size), '-o', out, icon.svg]);
    writeIfChanged(path.join(site, icon.src), fs.readFileSync(out));
  }
} finally {
  fs.rmSync(scratch, { recursive: true, force: true });
}
const iconDir = path.join(site, 'icons');
for (const f of fs.existsSync(iconDir) ? fs.readdirSync(iconDir) : [])
  if (!named.has(`icons/${f}`)) fs.rmSync(path.join(iconDir, f));

// Every file the page fetches, by the address it fetches it at.
let files;
try { files = JSON.parse(read('files.json').toString('utf8')); } catch (e) { fail(`files.json: ${e.message}`); }
// Of the icons, those the page itself shows: a launcher takes the others once, as it installs.
const shell = ['index.html', 'loader.js', 'files.json', MANIFEST, ...new Set(linked)];
const versioned = (entries) => (entries || []).map((e) => [`${e.path}?v=${e.hash}`, e.hash]);
const common = [...shell.map((rel) => [rel, hash16(read(rel))]), ...versioned(files.code), ...versioned(files.assets),
  ...versioned(files.sounds)];
const scales = {};
for (const from of [files.scales, files.later])
  for (const [scale, entries] of Object.entries(from || {})) (scales[scale] ||= []).push(...versioned(entries));

const template = fs.readFileSync(path.join(here, 'worker.js'), 'utf8');
const marker = 'const BUILD = null;  // filled in by the build';
if (!template.includes(marker)) fail(`worker.js has no line "${marker}"`);
const version = hash16(JSON.stringify({ common, scales, template }));
const build = JSON.stringify({ version, common, scales });
writeIfChanged(path.join(site, 'sw.js'), template.replace(marker, `const BUILD = ${build};`));
