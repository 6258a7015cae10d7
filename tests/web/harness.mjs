// A test list with named cases run one after another; prints one line per
// case and 'N passed, N failed' last.
const cases = [];

export function test(name, fn) {
  cases.push({ name, fn });
}

// `only`: run the cases whose names contain it.
export async function runAll(only) {
  let passed = 0, failed = 0;
  for (const c of cases) {
    if (only && !c.name.includes(only)) continue;
    const t0 = Date.now();
    try {
      await c.fn();
      ++passed;
      console.log(`ok   ${c.name} (${Date.now() - t0} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${c.name}\n${String((e && e.stack) || e).replace(/^/gm, '     ')}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed;
}

// Polls `probe` until it returns something truthy; throws with `what` after `ms`.
export async function until(probe, what, ms = 10000, every = 50) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what} (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, every));
  }
}
