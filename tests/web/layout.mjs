// The page shows the desktop's main screen: the game's screen, as tall as the phone's shape, fitted
// into the phone's viewport, and inside it the same picture as the window draws. Both screenshots are reduced
// to a grid of cells (the mean colour of each); cells that differ a lot are counted. Small
// things (a number, antialiasing, a spoke's turn) move few cells; a screen shifted, stretched
// or drawn upside down moves many. A shifted copy of the page's own picture must fail the
// same measure, so the tolerance can never grow blind.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { expectNoProblems, fail, kPhone, openGame, rectOf, waitFor, watchPage, webTest } from './harness.mjs';

// The page gives the game a screen 1080 wide and as tall as the viewport's shape (from 1920 to
// 2560), as page.js works it out.
const screenFor = (vw, vh) => ({ width: 1080, height: Math.min(2560, Math.max(1920, Math.round((1080 * vh) / vw))) });
const kScreen = screenFor(kPhone.viewport.width, kPhone.viewport.height);
const kGrid = { cols: 27, rows: Math.round(kScreen.height / 40) }; // cells of 40 x 40 logical pixels
const kCellDiffers = 40; // largest channel difference of a cell's mean colour, of 255
const kMostDiffering = 0.04; // share of the cells that may differ

// The desktop window's main screen after the same frames, for a player past the guide.
function desktopShot(zandorix, frames, dir) {
  const script = path.join(dir, 'main.script');
  const shot = path.join(dir, 'desktop.png');
  fs.writeFileSync(script, `set TutorialLogic.TutorialDone true\nframes ${frames}\nscreenshot ${shot}\n`);
  try {
    execFileSync(zandorix, ['--script', script, '--data-dir', path.join(dir, 'data'), '--screen', `${kScreen.width}x${kScreen.height}`], {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
      stdio: ['ignore', 'ignore', 'pipe'],
      timeout: 90000,
    });
  } catch (e) {
    fail(`the desktop screenshot failed: ${(e.stderr?.toString() || e.message).trim().split('\n').pop()}`);
  }
  return fs.readFileSync(shot);
}

// Mean colours of a grid of cells over a rectangle of a PNG, worked out in the browser.
async function cellMeans(page, png, crop, grid = kGrid) {
  return page.evaluate(
    async ({ data, crop, grid }) => {
      const bytes = Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const img = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const c = crop || { x: 0, y: 0, width: bitmap.width, height: bitmap.height };
      const means = [];
      for (let row = 0; row < grid.rows; ++row) {
        for (let col = 0; col < grid.cols; ++col) {
          const x0 = Math.round(c.x + (col * c.width) / grid.cols);
          const x1 = Math.round(c.x + ((col + 1) * c.width) / grid.cols);
          const y0 = Math.round(c.y + (row * c.height) / grid.rows);
          const y1 = Math.round(c.y + ((row + 1) * c.height) / grid.rows);
          const sum = [0, 0, 0];
          let n = 0;
          for (let y = Math.max(0, y0); y < Math.min(bitmap.height, y1); ++y) {
            for (let x = Math.max(0, x0); x < Math.min(bitmap.width, x1); ++x) {
              const i = (y * bitmap.width + x) * 4;
              sum[0] += img[i];
              sum[1] += img[i + 1];
              sum[2] += img[i + 2];
              ++n;
            }
          }
          means.push(n ? sum.map((v) => v / n) : [0, 0, 0]);
        }
      }
      return means;
    },
    { data: png.toString('base64'), crop, grid },
  );
}

function differingCells(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) {
    if (Math.max(...a[i].map((v, k) => Math.abs(v - b[i][k]))) > kCellDiffers) ++n;
  }
  return n / a.length;
}

// The strips of the viewport outside the screen, at least a pixel wide.
function bars(screen, vw, vh) {
  const all = [
    { x: 0, y: 0, width: vw, height: screen.y },
    { x: 0, y: screen.y + screen.height, width: vw, height: vh - screen.y - screen.height },
    { x: 0, y: 0, width: screen.x, height: vh },
    { x: screen.x + screen.width, y: 0, width: vw - screen.x - screen.width, height: vh },
  ];
  // Kept a pixel clear of the screen's edge, where its pixels blend into the bar.
  return all.filter((b) => b.width >= 3 && b.height >= 3).map((b) => ({ x: b.x + 1, y: b.y + 1, width: b.width - 2, height: b.height - 2 }));
}

const near = (a, b, tolerance) => ['x', 'y', 'width', 'height'].every((k) => Math.abs(a[k] - b[k]) <= tolerance);
const show = (r) => `${r.x.toFixed(1)},${r.y.toFixed(1)} ${r.width.toFixed(1)}x${r.height.toFixed(1)}`;

webTest('layout', async ({ browser, url, opts, log }) => {
  if (!opts.zandorix) fail('no --zandorix given (the native game, for the desktop screenshot)');
  const out = opts.out || fs.mkdtempSync(path.join(os.tmpdir(), 'zandorix-layout-'));
  fs.mkdirSync(out, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandorix-layout-'));
  try {
    const context = await browser.newContext(kPhone);
    const page = watchPage(await context.newPage());
    await openGame(page, url);
    // The same moment of the game as the desktop's picture: the logo is over at about 3 s.
    const atFrame = 240;
    await waitFor(page, (n) => window.zandorix.state().frame >= n, atFrame, `the game did not reach frame ${atFrame}`);
    const pageShot = await page.screenshot();
    fs.writeFileSync(path.join(out, 'page-phone.png'), pageShot);
    const frameShot = (await page.evaluate(() => window.zandorix.state().frame)) | 0;

    // Where the screen belongs: the game's screen scaled to fit and centred, bars on what is left.
    const vw = kPhone.viewport.width;
    const vh = kPhone.viewport.height;
    const scale = Math.min(vw / kScreen.width, vh / kScreen.height);
    const screen = {
      x: (vw - kScreen.width * scale) / 2,
      y: (vh - kScreen.height * scale) / 2,
      width: kScreen.width * scale,
      height: kScreen.height * scale,
    };
    // The playfield (900 x 900 about 540, 1000 from the bottom left of a 1920 screen, and half
    // the extra height higher on a taller one) where the screen puts it.
    const field = await rectOf(page, 'Playfield');
    const fieldY = 1000 + (kScreen.height - 1920) / 2;
    const fieldThere = {
      x: screen.x + 90 * scale,
      y: screen.y + (kScreen.height - fieldY - 450) * scale,
      width: 900 * scale,
      height: 900 * scale,
    };
    if (!field || !near(field, fieldThere, 2)) fail(`rectOf("Playfield") is ${field ? show(field) : 'null'}, where the screen shows it at ${show(fieldThere)}`);
    // A tall phone is filled: the top bar at the top of the page, the tabs at its bottom.
    if (kScreen.height <= 1920) fail(`the test's phone (${vw} x ${vh}) should be taller than 9:16`);
    const topBar = await rectOf(page, 'TopBar');
    const tabs = await rectOf(page, 'TabBar');
    if (!topBar || Math.abs(topBar.y - screen.y) > 2 || screen.y > 2)
      fail(`the top bar is at ${topBar ? show(topBar) : 'null'}, not at the top of the page`);
    if (!tabs || Math.abs(tabs.y + tabs.height - vh) > 2)
      fail(`the tab bar is at ${tabs ? show(tabs) : 'null'}, not at the bottom of the ${vh} px page`);
    expectNoProblems(page, 'the main screen');

    const desktop = desktopShot(opts.zandorix, frameShot, work);
    fs.writeFileSync(path.join(out, 'desktop.png'), desktop);
    const dpr = kPhone.deviceScaleFactor;
    const inPixels = (r, dy = 0) => ({ x: r.x * dpr, y: (r.y + dy) * dpr, width: r.width * dpr, height: r.height * dpr });
    // The window letterboxes the same screen into its own size: compare the screen only.
    const dw = desktop.readUInt32BE(16), dh = desktop.readUInt32BE(20);
    const ds = Math.min(dw / kScreen.width, dh / kScreen.height);
    const desktopScreen = { x: (dw - kScreen.width * ds) / 2, y: (dh - kScreen.height * ds) / 2, width: kScreen.width * ds, height: kScreen.height * ds };
    const want = await cellMeans(page, desktop, desktopScreen);
    const got = await cellMeans(page, pageShot, inPixels(screen));
    const differing = differingCells(want, got);
    // The bars round the screen are one plain colour: nothing of the game spills into them.
    for (const bar of bars(screen, vw, vh)) {
      const cells = await cellMeans(page, pageShot, inPixels(bar), { cols: 8, rows: 2 });
      const spread = Math.max(...[0, 1, 2].map((k) => Math.max(...cells.map((c) => c[k])) - Math.min(...cells.map((c) => c[k]))));
      if (spread > 12) fail(`the bar at ${show(bar)} beside the letterboxed screen is not plain: the game is drawn outside its screen`);
    }
    // The same picture off by 3 % of the screen's height, and stretched over the whole viewport.
    const shifted = differingCells(want, await cellMeans(page, pageShot, inPixels(screen, screen.height * 0.03)));
    // Where the screen fills the page, squeezing it to the middle half stands for the stretch.
    const filled = screen.width >= vw - 3 && screen.height >= vh - 3;
    const stretchTo = filled ? { x: vw / 4, y: 0, width: vw / 2, height: vh } : { x: 0, y: 0, width: vw, height: vh };
    const stretched = differingCells(want, await cellMeans(page, pageShot, inPixels(stretchTo)));
    const pct = (v) => `${(v * 100).toFixed(1)} %`;
    log(`cells differing from the desktop: ${pct(differing)} (shifted 3 %: ${pct(shifted)}, stretched: ${pct(stretched)}; allowed ${pct(kMostDiffering)})`);
    if (shifted <= kMostDiffering || stretched <= kMostDiffering)
      fail(`the comparison cannot tell a moved screen from the right one (shifted ${pct(shifted)}, stretched ${pct(stretched)})`);
    if (differing > kMostDiffering)
      fail(`the page's screen differs from the desktop's main screen in ${pct(differing)} of its cells (${out}/page-phone.png against ${out}/desktop.png)`);
    await context.close();
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
