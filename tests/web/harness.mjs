// What every browser test shares: the site served on a free local port, headless Chromium
// from the system driven through the pinned driver, a phone-sized touch page, the game's hooks
// (window.zandorix) and touches at the game's own objects.
//
// A test is `webTest(name, async (t) => {...})`. Any failure ends it with one line
// `web.NAME: FAILED: what went wrong` and exit code 1; a pass prints `web.NAME: passed`.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { loadDriver } from './driver.mjs';

export class TestFailure extends Error {}

export function fail(message) {
  throw new TestFailure(message);
}

// Command line: --site DIR (the built site) and any --key value pairs a test wants.
export function options() {
  const o = {};
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    if (!a[i].startsWith('--') || i + 1 >= a.length) {
      console.error(`usage: node ${path.basename(process.argv[1])} --site DIR [--key value ...]`);
      process.exit(2);
    }
    o[a[i].slice(2)] = a[i + 1];
  }
  return o;
}

// ---- The static server -------------------------------------------------------------------
// The README's serving command itself (precompressed copies, Content-Encoding), on a free port.
import { serveSite } from '../../scripts/serve-web.mjs';

export { serveSite };

// ---- The browser ------------------------------------------------------------------------

export function findChromium() {
  const asked = process.env.ZANDORIX_CHROMIUM;
  if (asked) {
    if (!fs.existsSync(asked)) fail(`ZANDORIX_CHROMIUM names ${asked}, which does not exist`);
    return asked;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  fail("Chromium is missing: install Debian's chromium (scripts/setup.sh)");
}

// A phone held upright: a 412 x 915 CSS-pixel screen at 2.6 device pixels each, touch only.
export const kPhone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, hasTouch: true, isMobile: true };

// A page that remembers what went wrong on it: console errors, uncaught exceptions, failed
// and refused requests.
export function watchPage(page) {
  const problems = [];
  page.on('console', (m) => {
    // A resource that failed to load is told below with its address.
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught exception: ${e.message.split('\n')[0]}`));
  page.on('requestfailed', (r) => {
    // A reload or close cuts the requests in flight; those are not faults of the page.
    if (!page.isClosed() && r.failure()?.errorText !== 'net::ERR_ABORTED')
      problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()} for ${r.url()}`);
  });
  page.problems = problems;
  return page;
}

export function expectNoProblems(page, when) {
  if (page.problems.length) fail(`${when}: ${page.problems[0]}${page.problems.length > 1 ? ` (and ${page.problems.length - 1} more)` : ''}`);
}

// ---- The game's hooks -------------------------------------------------------------------

export async function waitFor(page, fn, arg, what, timeoutMs = 20000) {
  try {
    await page.waitForFunction(fn, arg, { timeout: timeoutMs });
  } catch (e) {
    if (e instanceof TestFailure || !/Timeout/i.test(e.message)) throw e;
    fail(`${what} within ${timeoutMs / 1000} s`);
  }
}

export const state = (page) => page.evaluate(() => window.zandorix.state());
export const rectOf = (page, name) => page.evaluate((n) => window.zandorix.rectOf(n), name);

// Opens the game (a player who has finished the guide) and waits until it shows its main
// screen: first frame drawn, the logo gone, the tabs visible.
export async function openGame(page, url, { guide = false } = {}) {
  await page.goto(guide ? url : `${url}?guide=0`);
  await waitForGame(page);
}

export async function waitForGame(page) {
  await waitFor(page, () => window.zandorix && window.zandorix.firstFrameMs !== undefined, null, 'the game drew no first frame', 30000);
  await waitFor(
    page,
    () => !window.zandorix.rectOf('LogoScreen') && !!window.zandorix.rectOf('ButtonTools'),
    null,
    'the main screen did not show after the logo',
  );
}

// Waits until the game has run n more frames.
export async function frames(page, n = 1) {
  const start = (await state(page)).frame;
  await waitFor(page, ([s, k]) => window.zandorix.state().frame >= s + k, [start, n], `the game did not run ${n} frames`, 10000);
}

// ---- Touch ------------------------------------------------------------------------------
// Real touch events through the browser's input pipeline (DevTools Input.dispatchTouchEvent),
// with game frames between them as a finger would leave.

export async function touchInput(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 0 })) });
  return {
    async down(p) {
      await send('touchStart', [p]);
    },
    async move(p) {
      await send('touchMove', [p]);
    },
    async up() {
      await send('touchEnd', []);
    },
  };
}

// The same three steps with a mouse, for a page on a desktop browser.
export function mouseInput(page) {
  return {
    async down(p) {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
    },
    async move(p) {
      await page.mouse.move(p.x, p.y);
    },
    async up() {
      await page.mouse.up();
    },
  };
}

const centre = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });

export async function visibleRect(page, name) {
  const r = await rectOf(page, name);
  if (!r) fail(`rectOf("${name}") is null: the object is not on the screen`);
  if (!(r.width > 0 && r.height > 0)) fail(`rectOf("${name}") is empty: ${JSON.stringify(r)}`);
  return r;
}

// Waits until a named object is on the screen and has kept its place for a few frames (a
// panel sliding in has arrived).
export async function steadyRect(page, name) {
  await page.evaluate(() => {
    window.__zandorixSteady = {};
  });
  await waitFor(
    page,
    (n) => {
      const seen = window.__zandorixSteady;
      const r = window.zandorix.rectOf(n);
      const key = r && JSON.stringify(r);
      const frame = window.zandorix.state().frame;
      if (!r || key !== seen.key) {
        seen.key = key;
        seen.since = frame;
        return false;
      }
      return frame - seen.since >= 3;
    },
    name,
    `"${name}" did not come to rest on the screen`,
  );
  return visibleRect(page, name);
}

// Taps the middle of a named object once it is at rest: down, a frame, up, a few frames.
export async function tap(page, touch, name) {
  const p = centre(await steadyRect(page, name));
  await touch.down(p);
  await frames(page, 1);
  await touch.up();
  await frames(page, 3);
}

// One circle round the playfield with a finger: down at its edge, once round through all four
// quarters, up where it started (as the window tests draw it with the mouse).
export async function drawCircle(page, touch) {
  const r = await visibleRect(page, 'Playfield');
  const c = centre(r);
  const radius = (r.width / 2) * (2 / 3);
  const start = (80 * Math.PI) / 180;
  // The page's y grows downwards; the game's grows upwards: the same circle the other way round.
  const at = (a) => ({ x: c.x + radius * Math.cos(a), y: c.y - radius * Math.sin(a) });
  await touch.down(at(start));
  await frames(page, 1);
  // Each move is answered by the page's main thread, a frame or more apart already.
  const steps = 20;
  for (let k = 1; k <= steps; ++k) {
    await touch.move(at(start + (k * 2 * Math.PI) / steps));
    if (k % 4 === 0) await frames(page, 1);
  }
  await frames(page, 2);
  await touch.up();
  await frames(page, 2);
}

// ---- Running a test ---------------------------------------------------------------------

export function webTest(name, body, { timeoutMs = 240000 } = {}) {
  const label = `web.${name}`;
  const opts = options();
  let browser = null;
  let server = null;
  const timer = setTimeout(() => {
    console.log(`${label}: FAILED: still running after ${timeoutMs / 1000} s`);
    process.exit(1);
  }, timeoutMs);
  (async () => {
    try {
      if (!opts.site) fail('no --site folder given');
      if (!fs.existsSync(path.join(opts.site, 'index.html')))
        fail(`the web build is missing: no ${path.join(opts.site, 'index.html')} (build it with scripts/web.sh)`);
      const executablePath = findChromium();
      let driver;
      try {
        driver = loadDriver();
      } catch (e) {
        fail(e.message);
      }
      server = await serveSite(opts.site);
      try {
        browser = await driver.chromium.launch({ executablePath, args: ['--autoplay-policy=user-gesture-required'] });
      } catch (e) {
        fail(`cannot start Chromium ${executablePath}: ${e.message.split('\n')[0]}`);
      }
      await body({ browser, server, url: server.url, opts, log: (line) => console.log(`${label}: ${line}`) });
      console.log(`${label}: passed`);
      process.exitCode = 0;
    } catch (e) {
      const message = e instanceof TestFailure ? e.message : `${e.message.split('\n')[0]}`;
      console.log(`${label}: FAILED: ${message}`);
      if (!(e instanceof TestFailure) && process.env.ZANDORIX_WEB_DEBUG) console.log(e.stack);
      process.exitCode = 1;
    } finally {
      clearTimeout(timer);
      if (browser) await browser.close().catch(() => {});
      if (server) await server.close();
    }
  })();
}
