// The site kept for offline starts: after one load a reload with the network gone (the
// browser offline and the server stopped) starts the game; and a new version of the site is
// taken at the next start, never mixing the files of two versions in one page.
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { expectNoProblems, fail, frames, kPhone, openGame, serveSite, state, tap, touchInput, waitFor, waitForGame, watchPage, webTest } from './harness.mjs';

const offlineReady = (page, what) => waitFor(page, () => window.zandorix.offlineReady === true, null, what, 60000);

// Which version of the page and of zandorix.js the page runs (a new version marks both).
const versions = (page) => page.evaluate(() => ({ page: window.zandorixTestPage || 1, game: window.zandorixTestGame || 1 }));

// Makes version 2 of a copied site: the page and zandorix.js marked, their compressed copies
// gone, the service worker's list and version written anew.
function nextVersion(dir) {
  for (const [file, mark] of [['index.html', 'zandorixTestPage'], ['zandorix.js', 'zandorixTestGame']]) {
    const text = `window.${mark} = 2;`;
    fs.appendFileSync(path.join(dir, file), file.endsWith('.html') ? `<script>${text}</script>\n` : `\n${text}\n`);
    for (const copy of ['.gz', '.br']) fs.rmSync(path.join(dir, file + copy), { force: true });
  }
  const swFile = path.join(dir, 'sw.js');
  const sw = fs.readFileSync(swFile, 'utf8');
  const m = /const SITE = (\{.*\});/.exec(sw);
  if (!m) fail('sw.js holds no site list (was the site built by scripts/web.sh?)');
  const list = JSON.parse(m[1]);
  for (const name of Object.keys(list.files)) list.files[name] = crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, name))).digest('hex');
  list.version = `${list.version}-2`;
  fs.writeFileSync(swFile, sw.replace(m[1], JSON.stringify(list)));
  for (const copy of ['.gz', '.br']) fs.rmSync(swFile + copy, { force: true });
}

webTest('offline', async ({ browser, server, url, opts, log }) => {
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

  // A new version on the server: the next start still runs the kept version whole while the
  // new one is fetched; the start after takes the new one, whole.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zandorix-offline-'));
  try {
    fs.cpSync(opts.site, work, { recursive: true });
    const copy = await serveSite(work);
    try {
      const context = await browser.newContext(kPhone);
      const page = watchPage(await context.newPage());
      await openGame(page, copy.url);
      await offlineReady(page, 'the service worker did not keep the copied site');
      nextVersion(work);
      await page.reload();
      await waitForGame(page);
      const during = await versions(page);
      if (during.page !== 1 || during.game !== 1) fail(`the start after the site changed runs page ${during.page} with zandorix.js ${during.game}, not version 1 whole`);
      // The player's first touch has the page look for a new version.
      await tap(page, await touchInput(page), 'ButtonTools');
      await waitFor(
        page,
        async () => !!(await navigator.serviceWorker.getRegistration())?.waiting,
        null,
        'the new version was not fetched and made ready beside the running one',
        60000,
      );
      await page.reload();
      await waitFor(page, () => window.zandorixTestPage === 2, null, 'the next start did not take the new version', 30000);
      await waitForGame(page);
      const after = await versions(page);
      if (after.page !== 2 || after.game !== 2) fail(`the next start runs page ${after.page} with zandorix.js ${after.game}, not version 2 whole`);
      expectNoProblems(page, 'taking the new version');
      await context.close();
    } finally {
      await copy.close();
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
