// The browser build's tests: node run.mjs SITE_DIR [--game EXE] [--only TEXT]
// Serves the built site on loopback, plays it in Chromium, tests the static
// server and the page's fetch library. EXE is the native game binary, which
// prints the room's chain for the playthrough (by default the one scripts/web.sh
// builds). Prints 'N passed, N failed' last and exits non-zero when any failed.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { appTests } from './app_test.mjs';
import { launch } from './browser.mjs';
import { codeBoxTests } from './code_box_test.mjs';
import { gameTests } from './game_test.mjs';
import { runAll } from './harness.mjs';
import { httpLibraryTests } from './http_library_test.mjs';
import { onlineTests } from './online_test.mjs';
import { playthroughTests } from './playthrough_test.mjs';
import { startServe } from './servers.mjs';
import { serveTests } from './serve_test.mjs';
import { textInputTests } from './text_input_test.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const usage = () => {
  console.error('usage: node run.mjs SITE_DIR [--game EXE] [--only TEXT] (SITE_DIR: the browser build\'s site, e.g. build/web/site)');
  process.exit(64);
};
const [site, ...flags] = process.argv.slice(2);
const options = { game: path.join(repo, 'build/release/app/escape-room') };
for (let i = 0; i < flags.length; i += 2) {
  const name = { '--game': 'game', '--only': 'only' }[flags[i]];
  if (!name || !flags[i + 1]) usage();
  options[name] = flags[i + 1];
}
if (!site) usage();
const { only } = options;

const env = { site: path.resolve(site), httpLibrary: path.join(repo, 'platform/web/http.js'), repo,
              game: path.resolve(options.game) };
const serve = await startServe(path.join(repo, 'scripts/serve.mjs'), env.site);
env.serveUrl = serve.url;
let failed = 1;
try {
  env.browser = await launch();
  httpLibraryTests(env);
  serveTests(env);
  gameTests(env);
  textInputTests(env);
  codeBoxTests(env);
  playthroughTests(env);
  onlineTests(env);
  appTests(env);
  failed = await runAll(only);
} catch (e) {
  console.log(`the tests could not run: ${e.stack || e}`);
  console.log('0 passed, 1 failed');
} finally {
  if (env.browser) await env.browser.close();
  await serve.close();
}
process.exit(failed ? 1 : 0);
