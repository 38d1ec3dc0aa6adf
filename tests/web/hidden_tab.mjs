// A tab hidden for a while counts as the desktop's window minimised for as long: no frame runs
// meanwhile, and on coming back the game hears of the focus again, so that more than 250 s away
// reloads the vault and credits the time away, and less adds nothing. The page is hidden as a
// phone hides it (visibility only, no blur or focus from the browser), its clock held and moved
// on by the test; the desktop's figures come from the window playing the same steps by script.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { expectNoProblems, fail, kPhone, openGame, state, waitFor, watchPage, webTest } from './harness.mjs';

const kAway = [200, 300]; // seconds: one short of the rule, one beyond it
const kReloaded = 'Foucs - Loading Vault';

function runDesktop(zandorix, dir, name, lines, args = []) {
  const script = path.join(dir, `${name}.script`);
  fs.writeFileSync(script, `${lines.join('\n')}\n`);
  try {
    return execFileSync(zandorix, ['--script', script, ...args], {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'pipe'],
      timeout: 90000,
    });
  } catch (e) {
    fail(`the desktop run "${name}" failed: ${(e.stderr?.toString() || e.message).trim().split('\n').pop()}`);
  }
}

// A saved game whose vault fills (a few vault rows bought), which both start from.
function seedGame(zandorix, dir) {
  const seed = path.join(dir, 'seed');
  const buys = [];
  for (let i = 0; i < 3; ++i) buys.push('call BuyLogic.BuyAVault 1', 'call BuyLogic.BuyBVault 1', 'frames 2');
  runDesktop(zandorix, dir, 'seed', ['set TutorialLogic.TutorialDone true', 'frames 10', 'set GlobalVariables.Money 1000000000', ...buys, 'frames 10', 'quit'], ['--data-dir', seed]);
  return seed;
}

// The desktop window after the same steps from the seeded game: saved, minimised (focus
// lost), the clock moved on, focus back. Returns per time away the seconds counted and the
// credit.
function desktopFigures(zandorix, dir, seed) {
  const data = path.join(dir, 'desktop');
  fs.cpSync(seed, data, { recursive: true });
  const lines = ['frames 200'];
  kAway.forEach((s, i) => {
    // Saved on a whole second, as the page's clock is held on one.
    lines.push(`clock 2027-01-01 12:0${i}:10`, 'call GlobalVariables.SaveGame', 'print field VaultLogic.MoneyAddFromQuitTime');
    lines.push('focus false', `clock +${s}`, 'focus true', 'frames 2');
    lines.push('print field VaultLogic.PastSecondsFromQuit', 'print field VaultLogic.MoneyAddFromQuitTime', 'frames 200');
  });
  const out = runDesktop(zandorix, dir, 'away', lines, ['--clock', '2027-01-01 12:00:00', '--data-dir', data]);
  const v = out.trim().split('\n').map(Number);
  if (v.length !== kAway.length * 3 || v.some((x) => !Number.isFinite(x))) fail(`the desktop run printed ${JSON.stringify(out)}`);
  return kAway.map((s, i) => ({ away: s, seconds: v[3 * i + 1], credited: v[3 * i + 2] !== v[3 * i], credit: v[3 * i + 2] }));
}

// The seeded game handed to the page as the snapshot it keeps when left.
function snapshotOf(seed) {
  const files = {};
  for (const name of ['prefs.sqlite3', 'prefs.sqlite3-wal']) {
    const file = path.join(seed, name);
    files[name] = fs.existsSync(file) ? fs.readFileSync(file).toString('base64') : null;
  }
  if (!files['prefs.sqlite3']) fail(`the seeded game left no ${path.join(seed, 'prefs.sqlite3')}`);
  return JSON.stringify({ time: Date.now(), files });
}

// The page's clock (Date.now and new Date()), held on a whole second while the tab is hidden and
// until the game has come back, moved on by the test.
function clockShim() {
  const RealDate = Date;
  const realNow = RealDate.now.bind(RealDate);
  let held = null;
  let skew = 0;
  const now = () => (held !== null ? held : realNow() + skew);
  window.__testClock = {
    hold() {
      held = Math.ceil(now() / 1000) * 1000;
    },
    advance(ms) {
      held += ms;
    },
    release() {
      skew = held - realNow();
      held = null;
    },
  };
  class ShiftedDate extends RealDate {
    constructor(...a) {
      if (a.length === 0) super(now());
      else super(...a);
    }
    static now() {
      return now();
    }
  }
  window.Date = ShiftedDate;
  // The page is hidden and shown as a phone does it: only the visibility changes.
  window.__testHide = (hidden) => {
    Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible'), configurable: true });
    Object.defineProperty(document, 'hidden', { get: () => hidden, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

webTest('hidden-tab', async ({ browser, url, opts, log }) => {
  if (!opts.zandorix) fail('no --zandorix given (the native game, for the desktop figures)');
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandorix-hidden-'));
  try {
    const seed = seedGame(opts.zandorix, work);
    const desktop = desktopFigures(opts.zandorix, work, seed);
    if (!(desktop.at(-1).credited && desktop.at(-1).credit > 0)) fail(`the seeded game's vault fills by nothing: the desktop credited ${desktop.at(-1).credit} after ${desktop.at(-1).away} s`);
    const context = await browser.newContext(kPhone);
    await context.addInitScript(clockShim);
    await context.addInitScript((snap) => {
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('zandorix-save-snapshot', snap);
      }
    }, snapshotOf(seed));
    const page = watchPage(await context.newPage());
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await openGame(page, url);
    // Past the first save, so that a saved game exists to come back to.
    await page.waitForTimeout(2500);
    for (const want of desktop) {
      const reloadsBefore = lines.filter((l) => l.includes(kReloaded)).length;
      const creditBefore = (await state(page)).awayCredit;
      await page.evaluate(() => {
        window.__testClock.hold();
        window.__testHide(true);
      });
      const hiddenAt = (await state(page)).frame;
      await page.waitForTimeout(1000);
      const stillAt = (await state(page)).frame;
      if (stillAt > hiddenAt + 1) fail(`the hidden tab ran ${stillAt - hiddenAt} frames`);
      await page.evaluate((ms) => {
        window.__testClock.advance(ms);
        window.__testHide(false);
      }, want.away * 1000);
      await waitFor(page, (f) => window.zandorix.state().frame > f + 5, stillAt, 'the game ran no frames after the tab came back');
      const got = await state(page);
      await page.evaluate(() => window.__testClock.release());
      const reloaded = lines.filter((l) => l.includes(kReloaded)).length > reloadsBefore;
      const credited = got.awayCredit !== creditBefore;
      const told = (c, x) => (c ? `credited ${x}` : 'credited nothing');
      log(
        `${want.away} s hidden: the page counted ${got.awaySeconds} s and ${told(credited, got.awayCredit)}${reloaded ? ' (vault reloaded)' : ''}; ` +
          `the desktop counted ${want.seconds} s and ${told(want.credited, want.credit)}`,
      );
      if (got.awaySeconds !== want.seconds) fail(`after ${want.away} s hidden the page counted ${got.awaySeconds} s away, the desktop ${want.seconds} s`);
      if (want.credited !== want.away > 250) fail(`the desktop ${want.credited ? 'credited' : 'did not credit'} ${want.away} s away`);
      if (credited !== want.credited || reloaded !== want.credited)
        fail(`after ${want.away} s hidden the page ${credited ? 'credited' : 'did not credit'} the time away (vault ${reloaded ? '' : 'not '}reloaded), the desktop ${want.credited ? 'did' : 'did not'}`);
      if (credited && Math.abs(got.awayCredit - want.credit) > 1e-9 * Math.max(1, Math.abs(want.credit)))
        fail(`after ${want.away} s hidden the page credited ${got.awayCredit}, the desktop ${want.credit}`);
      await page.waitForTimeout(2000);
    }
    expectNoProblems(page, 'hiding the tab');
    await context.close();
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
