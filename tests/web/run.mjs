// The browser build's tests: node run.mjs SITE_DIR [--only TEXT]
// Serves the built site on loopback, plays it in Chromium, tests the static
// server and the page's fetch library. Prints 'N passed, N failed' last and
// exits non-zero when any failed.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { appTests } from './app_test.mjs';
import { launch } from './browser.mjs';
import { codeBoxTests } from './code_box_test.mjs';
import { gameTests } from './game_test.mjs';
import { runAll } from './harness.mjs';
import { httpLibraryTests } from './http_library_test.mjs';
import { onlineTests } from './online_test.mjs';
import { startServe } from './servers.mjs';
import { serveTests } from './serve_test.mjs';
import { textInputTests } from './text_input_test.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const [site, flag, only] = process.argv.slice(2);
if (!site || (flag !== undefined && (flag !== '--only' || !only))) {
  console.error('usage: node run.mjs SITE_DIR [--only TEXT] (SITE_DIR: the browser build\'s site, e.g. build/web/site)');
  process.exit(64);
}

const env = { site: path.resolve(site), httpLibrary: path.join(repo, 'platform/web/http.js') };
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
