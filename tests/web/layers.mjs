// The page's own layers: left alone at the main screen the canvas draws nothing while the
// dial's handle turns and the backdrop sways (the page's elements move instead), and what the
// player sees is the same frame with the layers as with the canvas drawing everything: at the
// main screen, under the settings popup that opens over the handle, while money falls over it
// and under the test advert (a lifted element left over any of them would show there).
import { drawCircle, expectNoProblems, fail, frames, kPhone, openGame, state, steadyRect, tap, touchInput, waitFor, watchPage, webTest } from './harness.mjs';

// Of 255 per channel: the browser smooths the edges of its elements its own way, a pixel or
// two wide. What differs by more than this in a whole block of 3 x 3 pixels is no edge: it is
// something shown over what should lie over it, or missing.
const kEdge = 32;
// Besides those, at most this share of the screen may differ (the handle's edges).
const kEdgeShare = 0.004;

// Runs in the page before anything else: counts the WebGL calls that touch the canvas.
function countDrawing() {
  window.__drawn = 0;
  for (const proto of [window.WebGLRenderingContext, window.WebGL2RenderingContext].map((c) => c && c.prototype))
    if (proto)
      for (const name of ['drawArrays', 'drawElements', 'clear']) {
        const f = proto[name];
        proto[name] = function (...a) {
          window.__drawn += 1;
          return f.apply(this, a);
        };
      }
}

// Where the page's backdrop and first lifted element are, once an animation frame.
function watchElements() {
  window.__moves = [];
  const tick = () => {
    const under = document.querySelector('#layer-under canvas');
    const over = document.querySelector('#layer-over div div');
    window.__moves.push([under ? under.style.transform : null, over ? over.style.transform : null]);
    if (window.__moves.length < 100000) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The same moment with the layers and without: the clock is held, a screenshot taken, the
// layers switched off (the frame drawn again whole in the canvas), another taken.
async function sameFrame(page, log, when, { advert = false } = {}) {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 100);
  const s = await state(page);
  if (!advert && !s.layers.on) fail(`${when}: the page's layers are off`);
  if (advert && (await page.evaluate(() => window.zandorix.pageLayers))) fail(`${when}: the page shows its layers over the advert`);
  const withLayers = await page.screenshot();
  await page.evaluate(() => window.zandorix.layers(false));
  if (await page.evaluate(() => window.zandorix.pageLayers)) fail(`${when}: the page still shows its layers when switched off`);
  const without = await page.screenshot();
  await page.evaluate(() => window.zandorix.layers(true));
  await page.clock.resume();
  const d = await page.evaluate(
    async ([a, b, edge]) => {
      const pixels = async (b64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
        const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d', { willReadFrequently: true });
        g.drawImage(bitmap, 0, 0);
        return g.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      const w = x.width, h = x.height;
      const off = new Uint8Array(w * h);
      let differing = 0, worst = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        const v = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]), Math.abs(x.data[i + 2] - y.data[i + 2]));
        worst = Math.max(worst, v);
        if (v > edge) off[i / 4] = 1, (differing += 1);
      }
      let solid = 0, box = null;
      for (let py = 1; py + 1 < h; ++py)
        for (let px = 1; px + 1 < w; ++px) {
          let all = true;
          for (let dy = -1; dy <= 1 && all; ++dy) for (let dx = -1; dx <= 1 && all; ++dx) all = off[(py + dy) * w + px + dx] === 1;
          if (!all) continue;
          solid += 1;
          box = box ? [Math.min(box[0], px), Math.min(box[1], py), Math.max(box[2], px + 1), Math.max(box[3], py + 1)] : [px, py, px + 1, py + 1];
        }
      return { differing, solid, worst, box, total: w * h };
    },
    [withLayers.toString('base64'), without.toString('base64'), kEdge],
  );
  log(
    `${when}: lifted ${JSON.stringify(s.layers.lifted)}, ${d.differing} of ${d.total} pixels differ by more than ${kEdge}, ` +
      `${d.solid} of them inside a differing block (worst ${d.worst})`,
  );
  if (d.solid)
    fail(`${when}: the page with its layers differs from the canvas drawn whole in ${d.solid} pixels away from any edge (within ${JSON.stringify(d.box)}, worst ${d.worst} of 255)`);
  if (d.differing > kEdgeShare * d.total)
    fail(`${when}: the page with its layers differs from the canvas drawn whole in ${d.differing} pixels (worst ${d.worst} of 255)`);
  return s;
}

webTest('layers', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  await context.addInitScript(countDrawing);
  await context.addInitScript(watchElements);
  const page = watchPage(await context.newPage());
  await page.clock.install();
  await openGame(page, url);
  // The advert's tab comes in 3 s after the start: idle begins once it is there and at rest.
  await waitFor(page, () => !!window.zandorix.rectOf('TabForAdvert'), null, 'the advert tab did not come');
  await frames(page, 60);

  // Idle at the main screen: the handle and the backdrop are the page's, the canvas draws nothing.
  const s0 = await state(page);
  if (!s0.layers) fail('the page shows nothing of the game itself (state().layers is missing)');
  const { lifted, backdrop } = s0.layers;
  if (backdrop !== 'Background') fail(`the backdrop is not shown by the page (state().layers: ${JSON.stringify(s0.layers)})`);
  for (const name of ['RecyclerSpoke', 'RecyclerSpoke (1)', 'Knob', 'DialHub'])
    if (!lifted.includes(name)) fail(`"${name}" is not lifted over the canvas at the main screen (lifted: ${JSON.stringify(lifted)})`);
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 100);
  await page.evaluate(() => {
    window.__drawn = 0;
    window.__moves = [];
  });
  await page.clock.runFor(3000);
  const idle = await page.evaluate(() => ({ drawn: window.__drawn, moves: window.__moves }));
  await page.clock.resume();
  const s1 = await state(page);
  const ran = s1.frame - s0.frame;
  const changed = (k) => new Set(idle.moves.map((m) => m[k])).size - 1;
  log(`idle: ${ran} frames, ${idle.drawn} WebGL draws, the backdrop moved ${changed(0)} times, the handle ${changed(1)} times`);
  if (ran < 60) fail(`only ${ran} frames ran in 3 s of idle`);
  if (idle.drawn) fail(`the canvas was drawn ${idle.drawn} times in ${ran} idle frames at the main screen`);
  if (changed(0) < 5) fail(`the backdrop's element moved ${changed(0)} times in ${ran} frames: the sway is not the page's`);
  if (changed(1) < ran / 2) fail(`the lifted handle moved ${changed(1)} times in ${ran} frames`);

  await sameFrame(page, log, 'the main screen');

  // The settings popup opens over the handle: nothing lifted may lie over it.
  const touch = await touchInput(page);
  await tap(page, touch, 'ButtonSettings');
  await waitFor(page, () => window.zandorix.state().openPanels.some((p) => /Settings/.test(p)), null, 'the settings popup did not open');
  await frames(page, 30);
  await sameFrame(page, log, 'under the settings popup');
  await page.keyboard.press('Escape');
  await waitFor(page, () => !window.zandorix.state().openPanels.some((p) => /Settings/.test(p)), null, 'the settings popup did not close');
  await frames(page, 30);

  // Money thrown over the handle: looked at a few times while it falls, as the coins pass.
  let seen = 0;
  for (let i = 0; i < 6 && !seen; ++i) {
    await drawCircle(page, touch);
    for (let k = 0; k < 6; ++k) {
      const s = await state(page);
      if (!s.particles) break;
      if ((await sameFrame(page, log, `while ${s.particles} coins and notes fall`)).particles) seen += 1;
      await frames(page, 6);
    }
  }
  if (!seen) fail('no money fell after six circles round the dial');

  // The test advert covers the whole canvas: nothing of the page may show over it. The game
  // runs no frames under it.
  await frames(page, 30);
  const tab = await steadyRect(page, 'TabForAdvert');
  await touch.down({ x: tab.x + tab.width / 2, y: tab.y + tab.height / 2 });
  await frames(page, 1);
  await touch.up();
  await waitFor(page, () => window.zandorix.state().advertShown, null, 'the advert did not show');
  await page.waitForTimeout(500);
  await sameFrame(page, log, 'under the advert', { advert: true });
  expectNoProblems(page, 'layers');
  await context.close();
});
