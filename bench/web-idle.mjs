// What the web build costs while the player leaves it alone: 10 s idle at the main screen (a
// player past the guide) on the phone page (412 x 915 CSS pixels at 2.6), against a bare page
// whose WebGL canvas of the same size is cleared at every animation frame (60 a second), both
// in the same browser, one after the other, three times (the median counts).
//
// The cost is the CPU time of Chromium's renderer processes and its GPU process (the ones this
// benchmark's browser started with --type=renderer and --type=gpu-process, from
// /proc/PID/stat) over the measured seconds, in % of one core. Target: the game at most what the
// bare page costs. Beside it: the game's frames a second, how many it drew whole and in part,
// and the same figures under the settings popup (which hides the turning dial: there only the
// swaying backdrop changes).
//
//   node bench/web-idle.mjs --site build/web [--runs 3] [--seconds 10]
// (scripts/bench-web.sh runs it after bench/web-load.mjs.)
import { findChromium, frames, kPhone, openGame, options, serveSite, state, tap, touchInput, waitFor } from '../tests/web/harness.mjs';
import { loadDriver } from '../tests/web/driver.mjs';
import { measure } from './web-cpu.mjs';

const o = options();
const runs = Number(o.runs || 3);
const seconds = Number(o.seconds || 10);
if (!o.site || !(runs >= 1) || !(seconds > 0)) {
  console.error('usage: node bench/web-idle.mjs --site DIR [--runs N] [--seconds S]');
  process.exit(2);
}
const barePage = (w, h) => `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden } canvas { display: block; width: 100vw; height: 100vh }</style>
</head><body><canvas id="canvas" width="${w}" height="${h}"></canvas><script>
const gl = document.getElementById('canvas').getContext('webgl', { alpha: false, antialias: false, depth: false });
window.framesRun = 0;
function frame() {
  window.framesRun += 1;
  gl.clearColor((window.framesRun % 60) / 60, 0.1, 0.2, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

// Where the GPU is short (SwiftShader on a busy machine) the game runs fewer frames than 60 and
// spends what it gets: the CPU a frame tells the cost apart from the rate.
const perFrame = (r) => (10 * (r.renderer + r.gpu)) / r.fps;

const { chromium } = loadDriver();
const browser = await chromium.launch({ executablePath: findChromium() });
const server = await serveSite(o.site);
const results = [];
const ms = seconds * 1000;
try {
  for (let run = 1; run <= runs; ++run) {
    // The game, at its main screen and then under the settings popup.
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    await openGame(page, server.url);
    await frames(page, 60);
    await page.waitForTimeout(1000);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    const idle = async (label) => {
      const s0 = await state(page);
      const cpu = await measure(ms, (t) => page.waitForTimeout(t));
      const s1 = await state(page);
      const d = (k) => (typeof s1[k] === 'number' ? s1[k] - s0[k] : NaN);
      return { label, ...cpu, fps: d('frame') / cpu.wall, whole: d('wholeDraws') / cpu.wall, part: d('partDraws') / cpu.wall };
    };
    const main = await idle('main screen');
    await tap(page, await touchInput(page), 'ButtonSettings');
    await waitFor(page, () => window.zandorix.state().openPanels.some((p) => /Settings/.test(p)), null, 'the settings popup did not open');
    await frames(page, 60);
    const popup = await idle('settings popup');
    await context.close();

    // The bare page, its canvas as large as the game's.
    const bareContext = await browser.newContext(kPhone);
    const bare = await bareContext.newPage();
    await bare.setContent(barePage(canvas[0], canvas[1]));
    await bare.waitForTimeout(2000);
    const f0 = await bare.evaluate(() => window.framesRun);
    const cpu = await measure(ms, (t) => bare.waitForTimeout(t));
    const bareRun = { label: 'bare page', ...cpu, fps: ((await bare.evaluate(() => window.framesRun)) - f0) / cpu.wall };
    await bareContext.close();

    const line = (r) =>
      `${r.label}: renderer ${r.renderer.toFixed(1)} % + GPU ${r.gpu.toFixed(1)} % = ${(r.renderer + r.gpu).toFixed(1)} % of a core, ${r.fps.toFixed(1)} fps, ` +
      `${perFrame(r).toFixed(1)} ms of CPU a frame` +
      (Number.isFinite(r.whole) ? ` (drawn a second: ${r.whole.toFixed(1)} whole, ${r.part.toFixed(1)} in part)` : '');
    console.log(`run ${run} (canvas ${canvas.join(' x ')}): ${line(main)}; ${line(popup)}; ${line(bareRun)}`);
    results.push({ main, popup, bare: bareRun });
  }
} finally {
  await browser.close();
  await server.close();
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const total = (r) => r.renderer + r.gpu;
const m = (k, f) => median(results.map((r) => f(r[k])));
const game = m('main', total), popup = m('popup', total), bare = m('bare', total);
console.log(
  `median of ${runs}: idle at the main screen ${game.toFixed(1)} % (renderer ${m('main', (r) => r.renderer).toFixed(1)}, GPU ${m('main', (r) => r.gpu).toFixed(1)}, ` +
    `${m('main', (r) => r.fps).toFixed(1)} fps, ${m('main', perFrame).toFixed(1)} ms of CPU a frame, ` +
    `${m('main', (r) => r.whole).toFixed(1)} whole and ${m('main', (r) => r.part).toFixed(1)} part draws a second); ` +
    `under the settings popup ${popup.toFixed(1)} % (${m('popup', (r) => r.fps).toFixed(1)} fps, ${m('popup', perFrame).toFixed(1)} ms a frame); ` +
    `bare page ${bare.toFixed(1)} % (${m('bare', (r) => r.fps).toFixed(1)} fps, ${m('bare', perFrame).toFixed(1)} ms a frame); ` +
    `target: the main screen at most the bare page: ${game <= bare ? 'met' : 'MISSED'} (${(game / bare).toFixed(2)} x)`,
);
