// The site kept for offline starts: after one load a reload with the network gone (the
// browser offline and the server stopped) starts the game, the tunes fetched after the first
// frame included.
import { expectNoProblems, fail, frames, kPhone, openGame, state, waitFor, waitForGame, watchPage, webTest } from './harness.mjs';

const offlineReady = (page, what) => waitFor(page, () => window.zandorix.offlineReady === true, null, what, 60000);

webTest('offline', async ({ browser, server, url, log }) => {
  // One load keeps the site; then neither the network nor the server is there.
  {
    const context = await browser.newContext(kPhone);
    const page = watchPage(await context.newPage());
    await openGame(page, url);
    await offlineReady(page, 'the service worker did not keep the site after the first load');
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('zandorix-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const file of ['/index.html', '/manifest.webmanifest', '/zandorix.js', '/zandorix.wasm', '/zandorix.data'])
      if (!kept.includes(file)) fail(`the kept site lacks ${file} (kept: ${kept.join(', ')})`);
    expectNoProblems(page, 'the first load');
    await server.close();
    await context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    await frames(page, 30);
    await waitFor(page, () => window.zandorix.lateLoaded === true, null, 'the tunes were not taken from the kept site offline');
    expectNoProblems(page, 'the offline start');
    log(`offline start: first frame at ${(await page.evaluate(() => window.zandorix.firstFrameMs)).toFixed(0)} ms, frame ${(await state(page)).frame}`);
    await context.close();
  }
});
