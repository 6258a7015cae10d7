// Lays out the browser build's site: the page, the code and the packed art,
// sounds and font under assets/, and files.json listing each file the page
// fetches with its size and a hash:
//   node site.mjs PAGE_DIR ASSET_DIR SITE_DIR
// run after the game's code was linked into SITE_DIR.
//
// files.json: "code" (the wasm module and its script), "assets" (what every
// scale needs before the game starts: the index and its masks, the symbols in one file, the
// settings and fonts), "sounds" (fetched once the first screen is drawn: no
// sound can start before the player's first touch), "scales" (per art scale,
// the first screen's pages, fetched before the start too) and "later" (per
// scale, the other pages in the order the game comes to them, fetched in the
// background).
// Pages of the demo art, which only the tests use, are not shipped.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [pageDir, assets, site] = process.argv.slice(2);
if (!pageDir || !assets || !site) {
  console.error('usage: node site.mjs PAGE_DIR ASSET_DIR SITE_DIR');
  process.exit(64);
}
const fail = (text) => { console.error(`site.mjs: ${text}`); process.exit(1); };
if (!fs.existsSync(path.join(assets, 'atlas.json'))) fail(`no packed art in ${assets} (atlas.json is missing)`);
if (!fs.existsSync(path.join(assets, 'symbols.json'))) fail(`${assets} has no symbols.json: pack the art again`);

fs.cpSync(pageDir, site, { recursive: true });

// Copies a file only when it changed, so an unchanged site keeps its dates.
const copy = (rel) => {
  // Names reach a JSON string, an address and the page's file system as they are.
  if (!/^[A-Za-z0-9_@./-]+$/.test(rel) || rel.includes('..')) fail(`refusing the file name ${rel}`);
  const from = path.join(assets, rel), to = path.join(site, 'assets', rel);
  const data = fs.readFileSync(from);
  if (!fs.existsSync(to) || !fs.readFileSync(to).equals(data)) {
    fs.mkdirSync(path.dirname(to), { recursive: true });
    fs.writeFileSync(to, data);
  }
  return rel;
};
const entry = (p) => {
  const data = fs.readFileSync(path.join(site, p));
  return { path: p, bytes: data.length, hash: createHash('sha256').update(data).digest('hex').slice(0, 16) };
};

const index = JSON.parse(fs.readFileSync(path.join(assets, 'atlas.json'), 'utf8'));
const shipped = [];
const common = ['atlas.json', 'symbols.json', 'settings.json'];
// The index's hit masks, in a file of their own.
if (index.masks) common.push(index.masks.file);
const listed = (dir, re) => (fs.existsSync(path.join(assets, dir)) ? fs.readdirSync(path.join(assets, dir)) : [])
  .filter((f) => re.test(f)).sort().map((f) => `${dir}/${f}`);
common.push(...listed('fonts', /\.ttf$/));
const sounds = listed('sounds', /\.ogg$/);
for (const rel of [...common, ...sounds, ...listed('fonts', /\.txt$/)]) shipped.push(copy(rel));  // the licence travels with the font

const scales = {}, later = {};
for (const [key, pages] of Object.entries(index.pages || {})) {
  const scale = key.replace(/x$/, '');
  scales[scale] = [];
  later[scale] = [];
  for (const p of pages) {
    const art = p.art || [];
    if (art.length > 0 && art.every((a) => a === 'demo' || a.startsWith('demo/'))) continue;
    shipped.push(copy(p.file));
    (p.first ? scales[scale] : later[scale]).push(`assets/${p.file}`);
  }
}
if (!Object.values(scales).some((s) => s.length) && !Object.values(later).some((s) => s.length))
  fail(`${assets} has no atlas pages`);

// A file gone from the art goes from the site too.
const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((d) =>
  d.isDirectory() ? walk(path.join(dir, d.name)) : [path.join(dir, d.name)]);
const keep = new Set(shipped.map((r) => path.join(site, 'assets', r)));
if (fs.existsSync(path.join(site, 'assets')))
  for (const f of walk(path.join(site, 'assets'))) if (!keep.has(f)) fs.rmSync(f);

const code = ['escape-room.wasm', 'escape-room.js'].map((p) => {
  if (!fs.existsSync(path.join(site, p))) fail(`${path.join(site, p)} is missing: the game's code was not linked`);
  return entry(p);
});
const map = (o) => Object.fromEntries(Object.entries(o).map(([k, v]) => [k, v.map(entry)]));
const manifest = {
  code,
  assets: common.map((r) => entry(`assets/${r}`)),
  sounds: sounds.map((r) => entry(`assets/${r}`)),
  scales: map(scales),
  later: map(later),
};
const json = `${JSON.stringify(manifest, null, 2)}\n`;
const file = path.join(site, 'files.json');
if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== json) fs.writeFileSync(file, json);
