// The first load on a phone: what the browser fetches before the game's first frame stays
// within 2.0 MB on the wire as the README's serving command sends it, the tunes come after the
// first frame, and a progress bar moves with the bytes before the game shows.
import { expectNoProblems, fail, kPhone, openGame, waitFor, watchPage, webTest } from './harness.mjs';

const kMaxBeforeFirstFrame = 2.0 * 1000 * 1000;

webTest('first-load', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  const page = watchPage(await context.newPage());
  // The bar's width as the page sets it, seen from the first moment.
  await page.addInitScript(() => {
    window.__barWidths = [];
    new MutationObserver(() => {
      const bar = document.getElementById('bar');
      if (bar && bar.style.width) window.__barWidths.push(parseFloat(bar.style.width));
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
  });
  await openGame(page, url);
  await waitFor(page, () => window.zandorix.lateLoaded === true, null, 'the tunes were not fetched after the first frame');
  const seen = await page.evaluate(() => {
    const first = window.zandorix.firstFrameMs;
    const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
    return {
      first,
      progressMs: window.zandorix.progressMs,
      widths: window.__barWidths,
      files: entries.map((e) => ({ name: new URL(e.name).pathname, bytes: e.transferSize, start: e.startTime, end: e.responseEnd })),
    };
  });
  const before = seen.files.filter((f) => f.start < seen.first);
  const bytes = before.reduce((a, f) => a + f.bytes, 0);
  const biggest = [...before].sort((a, b) => b.bytes - a.bytes).slice(0, 4);
  log(
    `before the first frame (${seen.first.toFixed(0)} ms): ${(bytes / 1e6).toFixed(2)} MB in ${before.length} requests ` +
      `(${biggest.map((f) => `${f.name} ${(f.bytes / 1e6).toFixed(2)}`).join(', ')}); progress moved at ${seen.progressMs?.toFixed(0)} ms`,
  );
  if (before.some((f) => f.bytes === 0 && f.name.endsWith('.wasm'))) fail('the browser reports no transfer size for the .wasm: the measure is blind');
  if (bytes > kMaxBeforeFirstFrame) fail(`${(bytes / 1e6).toFixed(2)} MB are fetched before the first frame, above ${kMaxBeforeFirstFrame / 1e6} MB`);
  const early = before.filter((f) => f.name.endsWith('.ogg') && f.name.includes('/music/'));
  if (early.length) fail(`the tunes ${early.map((f) => f.name).join(', ')} are fetched before the first frame`);
  const late = seen.files.filter((f) => f.name.includes('/music/'));
  if (late.length === 0) fail('the tunes were never fetched');

  // The bar moved before the game showed, and more than once on the way.
  if (!(seen.progressMs < seen.first)) fail(`the progress bar first moved at ${seen.progressMs} ms, not before the first frame at ${seen.first.toFixed(0)} ms`);
  const moving = seen.widths.filter((w) => w > 0 && w < 100);
  if (moving.length < 2) fail(`the progress bar did not move with the bytes (widths set: ${seen.widths.slice(0, 10).join(', ')})`);
  if (!(Math.max(...seen.widths) > 95)) fail(`the progress bar stopped at ${Math.max(...seen.widths).toFixed(0)} %`);
  const hidden = await page.evaluate(() => document.getElementById('progress').hidden && document.getElementById('loading').hidden);
  if (!hidden) fail('the progress bar is still shown over the game');
  expectNoProblems(page, 'the first load');
  await context.close();
});
