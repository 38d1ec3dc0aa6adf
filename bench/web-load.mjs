// The web build's first load on a phone-sized page in headless Chromium, measured over fresh
// browser contexts (nothing cached, no saved game), served as scripts/serve-web.sh serves it.
//
// First on a phone on mobile data: the network at 1.6 Mbit/s with 150 ms round trips and the
// CPU four times slower (Chromium's throttling): the bytes fetched before the first frame, when
// the progress bar first moves and when the first frame comes, against the targets (at most
// 2.0 MB, progress within 1 s, first frame within 12 s).
//
// Then unthrottled: bytes on the wire (compressed as served),
// the first frame (window.zandorix.firstFrameMs), and, once the main screen shows, frames a
// second, the main thread's time per frame (DevTools' TaskDuration over the frames run) and
// the game's own timing of its frame step (state().stepMs, stepMsWorst).
//
//   node bench/web-load.mjs --site build/web [--runs 5] [--seconds 5] [--guide 0] [--throttled-runs 3]
// (--guide 0: as a player past the first-run guide, on the main screen, instead of a new player)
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

const throttledRuns = Number(o['throttled-runs'] ?? 3);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const { chromium } = loadDriver();
const browser = await chromium.launch({ executablePath: findChromium() });
const results = [];
const kTargets = { bytes: 2.0e6, progressMs: 1000, firstFrameMs: 12000 };
try {
  // Brotli as a browser gets it over https and on localhost; gzip alone as over plain http on
  // the home network (browsers ask for brotli only on secure pages).
  const slow = [];
  for (let i = 0; i < throttledRuns * 2; ++i) {
    const encodings = i % 2 === 0 ? ['br', 'gzip'] : ['gzip'];
    const server = await serveSite(o.site, { encodings });
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 150,
      downloadThroughput: (1.6e6 / 8),
      uploadThroughput: (0.75e6 / 8),
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(`${server.url}?guide=0`);
    await page.waitForFunction(() => window.zandorix && window.zandorix.firstFrameMs !== undefined, null, { timeout: 120000 });
    const r = await page.evaluate(() => {
      const first = window.zandorix.firstFrameMs;
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      return {
        firstFrameMs: first,
        progressMs: window.zandorix.progressMs,
        bytes: entries.filter((e) => e.startTime < first).reduce((a, e) => a + e.transferSize, 0),
      };
    });
    slow.push({ ...r, encoding: encodings[0] });
    console.log(
      `throttled run ${Math.floor(i / 2) + 1} (${encodings[0]}): ${(r.bytes / 1e6).toFixed(2)} MB before the first frame, progress at ${r.progressMs?.toFixed(0)} ms, ` +
        `first frame at ${r.firstFrameMs.toFixed(0)} ms`,
    );
    await context.close();
    await server.close();
  }
  for (const encoding of ['br', 'gzip']) {
    const runsOf = slow.filter((r) => r.encoding === encoding);
    if (!runsOf.length) continue;
    const m = (k) => median(runsOf.map((r) => r[k]));
    const mark = (k) => (m(k) <= kTargets[k] ? 'met' : 'MISSED');
    console.log(
      `throttled median of ${runsOf.length} (${encoding}): ${(m('bytes') / 1e6).toFixed(2)} MB before the first frame (target 2.00: ${mark('bytes')}), ` +
        `progress at ${m('progressMs').toFixed(0)} ms (target 1000: ${mark('progressMs')}), ` +
        `first frame at ${m('firstFrameMs').toFixed(0)} ms (target 12000: ${mark('firstFrameMs')})`,
    );
  }
  for (let i = 0; i < runs; ++i) {
    const server = await serveSite(o.site);
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    await openGame(page, server.url, { guide: o.guide !== '0' });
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
      `run ${i + 1}: ${(r.bytes / 1e6).toFixed(2)} MB with the tunes, first frame ${r.firstFrameMs.toFixed(0)} ms, ` +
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
  `median of ${runs}: first load ${(pick('bytes') / 1e6).toFixed(2)} MB compressed, first frame ${pick('firstFrameMs').toFixed(0)} ms, ` +
    `${pick('fps').toFixed(1)} fps, main thread ${pick('taskMsPerFrame').toFixed(2)} ms a frame, ` +
    `frame step ${pick('stepMs').toFixed(2)} ms (worst ${pick('stepMsWorst').toFixed(2)})`,
);
