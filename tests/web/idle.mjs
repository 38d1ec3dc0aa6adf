// A game left alone costs little: a frame draws only what changed on the screen, a frame with
// nothing new draws nothing, and nothing is ever read back from the canvas.
//
// The page's WebGL context is watched from before the game starts: every draw and clear with
// the part of the canvas it can touch (the scissor box, or all of it), and every readPixels.
// Once a frame, the game's own view of that frame is taken beside it: the frame it has run and
// where the swaying backdrop lies. Idle at the main screen two things move: the dial's handle,
// which turns every frame, and the backdrop, which steps a whole device pixel now and then. A
// frame in which the backdrop stayed may draw only inside the playfield. Under the settings
// popup the handle is hidden: a frame in which the backdrop stayed must draw nothing. At the
// end, what the canvas kept from all those frames must be what drawing the same moment whole
// gives.
import { expectNoProblems, fail, frames, kPhone, openGame, rectOf, tap, touchInput, waitFor, watchPage, webTest } from './harness.mjs';

const kIdleMs = 5000;
const kKeptTolerance = 4; // of 255 per channel, as the window's own comparison of partial and whole frames

// Runs in the page before anything else.
function watchCanvas() {
  const seen = { readPixels: 0, recording: false, records: [], drew: false, box: null, scissorOn: false, scissor: [0, 0, 0, 0] };
  window.__idle = seen;
  const drawn = function () {
    const W = this.drawingBufferWidth, H = this.drawingBufferHeight;
    let x0 = 0, y0 = 0, x1 = W, y1 = H;
    if (seen.scissorOn) {
      const [x, y, w, h] = seen.scissor; // from the bottom left
      x0 = Math.max(0, x);
      x1 = Math.min(W, x + w);
      y0 = Math.max(0, H - (y + h));
      y1 = Math.min(H, H - y);
    }
    if (x1 <= x0 || y1 <= y0) return; // clipped away: touches nothing
    const b = seen.box;
    seen.box = b ? [Math.min(b[0], x0), Math.min(b[1], y0), Math.max(b[2], x1), Math.max(b[3], y1)] : [x0, y0, x1, y1];
    seen.drew = true;
  };
  const wrap = (proto) => {
    if (!proto) return;
    for (const name of ['drawArrays', 'drawElements', 'clear']) {
      const f = proto[name];
      proto[name] = function (...a) {
        drawn.call(this);
        return f.apply(this, a);
      };
    }
    const { enable, disable, scissor, readPixels } = proto;
    proto.enable = function (cap) {
      if (cap === this.SCISSOR_TEST) seen.scissorOn = true;
      return enable.call(this, cap);
    };
    proto.disable = function (cap) {
      if (cap === this.SCISSOR_TEST) seen.scissorOn = false;
      return disable.call(this, cap);
    };
    proto.scissor = function (x, y, w, h) {
      seen.scissor = [x, y, w, h];
      return scissor.call(this, x, y, w, h);
    };
    proto.readPixels = function (...a) {
      seen.readPixels += 1;
      return readPixels.apply(this, a);
    };
  };
  wrap(window.WebGLRenderingContext && WebGLRenderingContext.prototype);
  wrap(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype);
  // One record per animation frame: what was drawn since the last one, and the game's frame
  // and backdrop as they are now (both the game's step and this run once per animation frame,
  // always in the same order, so each record pairs a frame's drawing with its own layout).
  const tick = () => {
    const z = window.zandorix;
    if (seen.recording && z && z.running) {
      const backdrop = z.rectOf('MainCamera/Background', { whole: true });
      seen.records.push({ frame: z.state().frame, drew: seen.drew, box: seen.box, backdrop: backdrop && [backdrop.x, backdrop.y] });
    }
    seen.drew = false;
    seen.box = null;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// Records idle frames for a while and sorts them out. The page's clock is held and moved on by
// the test, so that the game runs 60 frames a second of its own time however busy the machine
// is (the backdrop steps about 30 times a second: at a lower rate nearly every frame would
// step).
async function idleFrames(page, ms) {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 100);
  await page.evaluate(() => {
    window.__idle.records = [];
    window.__idle.recording = true;
  });
  await page.clock.runFor(ms);
  const records = await page.evaluate(() => {
    window.__idle.recording = false;
    return window.__idle.records;
  });
  await page.clock.resume();
  const out = { ran: 0, drew: 0, swayed: 0, stayed: [], skipped: [], canvas: await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]) };
  for (let i = 1; i < records.length; ++i) {
    const was = records[i - 1], r = records[i];
    if (!r.backdrop || !was.backdrop) fail('the backdrop (MainCamera/Background) is not laid out');
    if (r.drew) out.drew += 1;
    if (r.frame === was.frame) {
      // No game frame ran in this animation frame (the frame cap): nothing may be drawn.
      if (r.drew) out.skipped.push(r);
      continue;
    }
    out.ran += r.frame - was.frame;
    const moved = Math.abs(r.backdrop[0] - was.backdrop[0]) > 1e-6 || Math.abs(r.backdrop[1] - was.backdrop[1]) > 1e-6;
    if (moved) out.swayed += 1;
    else out.stayed.push(r);
  }
  return out;
}

const boxText = (b) => (b ? `${b[2] - b[0]}x${b[3] - b[1]} at ${b[0]},${b[1]}` : 'nothing');

webTest('idle', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  await context.addInitScript(watchCanvas);
  const page = watchPage(await context.newPage());
  await page.clock.install();
  await openGame(page, url);
  await frames(page, 60); // the panels have come to rest

  // The main screen: between the backdrop's steps only the handle moves.
  const field = await rectOf(page, 'Playfield');
  if (!field) fail('the playfield is not on the screen');
  const dpr = kPhone.deviceScaleFactor;
  const canvasBox = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y };
  });
  // The playfield in canvas pixels, a pixel wider each way for the rounding outwards.
  const inside = [
    Math.floor((field.x - canvasBox.x) * dpr) - 1,
    Math.floor((field.y - canvasBox.y) * dpr) - 1,
    Math.ceil((field.x - canvasBox.x + field.width) * dpr) + 1,
    Math.ceil((field.y - canvasBox.y + field.height) * dpr) + 1,
  ];
  const main = await idleFrames(page, kIdleMs);
  log(
    `main screen: ${main.ran} frames run, ${main.drew} drawn, the backdrop stepped in ${main.swayed}; ` +
      `canvas ${main.canvas.join('x')}, playfield ${boxText(inside)}`,
  );
  if (main.ran < 60) fail(`only ${main.ran} frames ran in ${kIdleMs / 1000} s of idle`);
  if (main.skipped.length) fail(`${main.skipped.length} animation frames drew although no game frame ran (${boxText(main.skipped[0].box)})`);
  const outside = main.stayed.filter((r) => r.drew && (r.box[0] < inside[0] || r.box[1] < inside[1] || r.box[2] > inside[2] || r.box[3] > inside[3]));
  if (outside.length)
    fail(
      `${outside.length} of the ${main.stayed.length} frames in which only the dial's handle turned drew outside the playfield ` +
        `(first: ${boxText(outside[0].box)}; the playfield is ${boxText(inside)})`,
    );
  if (main.stayed.length === 0) fail('the backdrop stepped in every frame: no frame shows what a frame of the handle alone draws');

  // What the canvas kept from those frames is the same moment drawn whole.
  const kept = await page.evaluate((tolerance) => {
    const canvas = document.getElementById('canvas');
    const g = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d', { willReadFrequently: true });
    const pixels = () => {
      g.clearRect(0, 0, canvas.width, canvas.height);
      g.drawImage(canvas, 0, 0);
      return g.getImageData(0, 0, canvas.width, canvas.height).data;
    };
    // In one go, so that no game frame runs between the two.
    const before = pixels();
    window.zandorix.redrawWhole();
    const whole = pixels();
    let differing = 0, worst = 0, lit = 0;
    let box = null;
    for (let i = 0; i < whole.length; i += 4) {
      if (whole[i] + whole[i + 1] + whole[i + 2] > 60) lit += 1;
      const d = Math.max(Math.abs(before[i] - whole[i]), Math.abs(before[i + 1] - whole[i + 1]), Math.abs(before[i + 2] - whole[i + 2]));
      worst = Math.max(worst, d);
      if (d <= tolerance) continue;
      differing += 1;
      const x = (i / 4) % canvas.width, y = Math.floor(i / 4 / canvas.width);
      box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)] : [x, y, x + 1, y + 1];
    }
    return { differing, worst, box, lit, total: whole.length / 4 };
  }, kKeptTolerance);
  log(`the kept canvas against the whole drawing: ${kept.differing} pixels differ by more than ${kKeptTolerance} (worst ${kept.worst})`);
  if (kept.lit < kept.total / 4) fail('the whole drawing of the main screen is mostly black: the comparison would show nothing');
  if (kept.differing)
    fail(`the canvas kept from the frames drawn in part differs from the same moment drawn whole in ${kept.differing} pixels (${boxText(kept.box)}, worst ${kept.worst} of 255)`);

  // Under the settings popup nothing moves but the backdrop.
  const touch = await touchInput(page);
  await tap(page, touch, 'ButtonSettings');
  await waitFor(page, () => window.zandorix.state().openPanels.some((p) => /Settings/.test(p)), null, 'the settings popup did not open');
  await frames(page, 60);
  const popup = await idleFrames(page, kIdleMs);
  log(`under the settings popup: ${popup.ran} frames run, ${popup.drew} drawn, the backdrop stepped in ${popup.swayed}`);
  if (popup.ran < 60) fail(`only ${popup.ran} frames ran in ${kIdleMs / 1000} s under the settings popup`);
  const idleDrawn = popup.stayed.filter((r) => r.drew);
  if (idleDrawn.length) fail(`${idleDrawn.length} of the ${popup.stayed.length} frames with nothing new under the settings popup drew (first: ${boxText(idleDrawn[0].box)})`);
  if (popup.skipped.length) fail(`${popup.skipped.length} animation frames drew although no game frame ran`);
  if (popup.stayed.length === 0) fail('the backdrop stepped in every frame: no frame with nothing new was seen');

  const reads = await page.evaluate(() => window.__idle.readPixels);
  if (reads) fail(`the game read the canvas back ${reads} times (readPixels) since the page started`);
  expectNoProblems(page, 'idle');
  await context.close();
});
