// The web build's first load on a phone-sized page in headless Chromium, measured over fresh
// browser contexts (nothing cached, no saved game): bytes on the wire (gzipped as served),
// the first frame (window.zandorix.firstFrameMs), and, once the main screen shows, frames a
// second, the main thread's time per frame (DevTools' TaskDuration over the frames run) and
// the game's own timing of its frame step (state().stepMs, stepMsWorst).
//
//   node bench/web-load.mjs --site build/web [--runs 5] [--seconds 5]
// (scripts/bench-web.sh installs the driver and runs it on build/web.)
import { findChromium, kPhone, openGame, options, serveSite, state } from '../tests/web/harness.mjs';
import { loadDriver } from '../tests/web/driver.mjs';

const o = options();
const runs = Number(o.runs || 5);
const seconds = Number(o.seconds || 5);
if (!o.site || !(runs >= 1) || !(seconds > 0)) {
  console.error('usage: node bench/web-load.mjs --site DIR [--runs N] [--seconds S]');
  process.exit(2);
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const { chromium } = loadDriver();
const browser = await chromium.launch({ executablePath: findChromium() });
const results = [];
try {
  for (let i = 0; i < runs; ++i) {
    const server = await serveSite(o.site);
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    await openGame(page, server.url, { guide: true });
    await page.waitForLoadState('networkidle');
    const firstFrameMs = await page.evaluate(() => window.zandorix.firstFrameMs);
    const bytes = [...server.transferred.values()].reduce((a, b) => a + b, 0);

    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async () => {
      const m = (await cdp.send('Performance.getMetrics')).metrics;
      return Object.fromEntries(m.map((x) => [x.name, x.value]));
    };
    const m0 = await metric();
    const f0 = (await state(page)).frame;
    await page.waitForTimeout(seconds * 1000);
    const m1 = await metric();
    const after = await state(page);
    const f1 = after.frame;
    const frames = Math.max(1, f1 - f0);
    const wall = m1.Timestamp - m0.Timestamp;
    results.push({
      bytes,
      firstFrameMs,
      fps: frames / wall,
      taskMsPerFrame: ((m1.TaskDuration - m0.TaskDuration) * 1000) / frames,
      // The game's own timing of its frame step (mean and worst of its last frames), when it has one.
      stepMs: typeof after.stepMs === 'number' ? after.stepMs : NaN,
      stepMsWorst: typeof after.stepMsWorst === 'number' ? after.stepMsWorst : NaN,
    });
    const r = results.at(-1);
    console.log(
      `run ${i + 1}: ${(r.bytes / 1e6).toFixed(2)} MB, first frame ${r.firstFrameMs.toFixed(0)} ms, ` +
        `${r.fps.toFixed(1)} fps, main thread ${r.taskMsPerFrame.toFixed(2)} ms a frame, ` +
        `frame step ${r.stepMs.toFixed(2)} ms (worst ${r.stepMsWorst.toFixed(2)})`,
    );
    await context.close();
    await server.close();
  }
} finally {
  await browser.close();
}
const pick = (k) => median(results.map((r) => r[k]));
console.log(
  `median of ${runs}: first load ${(pick('bytes') / 1e6).toFixed(2)} MB gzipped, first frame ${pick('firstFrameMs').toFixed(0)} ms, ` +
    `${pick('fps').toFixed(1)} fps, main thread ${pick('taskMsPerFrame').toFixed(2)} ms a frame, ` +
    `frame step ${pick('stepMs').toFixed(2)} ms (worst ${pick('stepMsWorst').toFixed(2)})`,
);
