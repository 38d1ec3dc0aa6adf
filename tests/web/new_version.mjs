// A new version of the site reaches a player who keeps the old one for offline starts: it is
// fetched whole beside the running one and taken at the next start, and no start ever runs
// files of two versions. A version whose files change while it is fetched (the server half
// updated) is not kept at all, and the kept one goes on starting.
//
// The test serves a copy of the built site and changes it as a new release would: each version
// marks its page (a meta tag) and its script (a global), with the service worker's list of
// files and hashes made again for it, and the precompressed copies beside them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { expectNoProblems, fail, kPhone, openGame, serveSite, tap, touchInput, waitFor, waitForGame, watchPage, webTest } from './harness.mjs';

const sha256 = (data) => crypto.createHash('sha256').update(data).digest('hex');

// The page, the script and the service worker of version `mark`, made from the built site's.
function versionOf(site, mark) {
  const js = `${fs.readFileSync(path.join(site, 'zandorix.js'), 'utf8')}\nglobalThis.zandorixSiteMark = '${mark}';\n`;
  let html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  if (!html.includes('<meta charset="utf-8">')) fail('the built index.html has no <meta charset="utf-8"> to mark it after');
  html = html.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="site-mark" content="${mark}">`);
  // The page's list holds the script's size, for the progress bar.
  if (!/"zandorix\.js":\d+/.test(html)) fail("the built index.html lists no size for zandorix.js");
  html = html.replace(/"zandorix\.js":\d+/, `"zandorix.js":${Buffer.byteLength(js)}`);
  // And its SHA-256, which the page checks before it runs the script.
  if (!/"zandorix\.js":"[0-9a-f]{64}"/.test(html)) fail('the built index.html lists no SHA-256 for zandorix.js');
  html = html.replace(/"zandorix\.js":"[0-9a-f]{64}"/, `"zandorix.js":"${sha256(js)}"`);
  let sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const listed = sw.match(/const SITE = (\{.*\});/);
  if (!listed) fail('the built sw.js holds no list of the site');
  const list = JSON.parse(listed[1]);
  list.files['index.html'] = sha256(html);
  list.files['zandorix.js'] = sha256(js);
  list.version = `${list.version.slice(0, 8)}-${mark}`;
  sw = sw.replace(listed[0], `const SITE = ${JSON.stringify(list)};`);
  return { 'index.html': html, 'zandorix.js': js, 'sw.js': sw };
}

// Puts files into the served folder, each with fresh precompressed copies.
function publish(dir, files) {
  for (const [name, text] of Object.entries(files)) {
    const data = Buffer.from(text);
    fs.writeFileSync(path.join(dir, name), data);
    fs.writeFileSync(`${path.join(dir, name)}.gz`, zlib.gzipSync(data, { level: 9 }));
    fs.writeFileSync(`${path.join(dir, name)}.br`, zlib.brotliCompressSync(data));
  }
}

// Which version's page and script this start runs.
async function marks(page) {
  return page.evaluate(() => ({
    page: document.querySelector('meta[name="site-mark"]')?.content ?? null,
    script: globalThis.zandorixSiteMark ?? null,
  }));
}

async function expectVersion(page, mark, when) {
  const seen = await marks(page);
  if (seen.page !== seen.script) fail(`${when}: the page of version ${seen.page} ran the script of version ${seen.script}`);
  if (seen.page !== mark) fail(`${when}: version ${seen.page} started, not ${mark}`);
}

// Touches the game, which makes the page ask whether the server has a newer version (as at a
// player's first touch), and waits until the version found has been installed or thrown away.
async function lookForNewVersion(page, touch, what) {
  await page.evaluate(() => {
    window.__zandorixFound = (async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return new Promise((resolve) => {
        r.addEventListener(
          'updatefound',
          () => {
            const w = r.installing;
            const settled = () => (w.state === 'installed' || w.state === 'redundant' ? resolve(w.state) : null);
            w.addEventListener('statechange', settled);
            settled();
          },
          { once: true },
        );
      });
    })();
  });
  await tap(page, touch, 'Playfield');
  const state = await page.evaluate(() =>
    Promise.race([window.__zandorixFound, new Promise((resolve) => setTimeout(() => resolve('nothing'), 60000))]),
  );
  if (state === 'nothing') fail(`${what}: no new version was looked for within 60 s of a touch`);
  return state;
}

// Starts the page again and waits for the game. A start that finds a version waiting hands
// over to it and loads once more, which ends the first load's context.
async function startAgain(page) {
  await page.reload();
  for (let tries = 0; ; ++tries) {
    try {
      await waitForGame(page);
      return;
    } catch (e) {
      if (tries > 1 || !/context was destroyed|navigat/i.test(e.message)) throw e;
    }
  }
}

webTest('new-version', async ({ browser, opts, log }) => {
  const live = fs.mkdtempSync(path.join(os.tmpdir(), 'zandorix-site-'));
  let server = null;
  try {
    fs.cpSync(opts.site, live, { recursive: true });
    const a = versionOf(opts.site, 'A'), b = versionOf(opts.site, 'B'), c = versionOf(opts.site, 'C');
    publish(live, a);
    server = await serveSite(live);
    const context = await browser.newContext(kPhone);
    let page = watchPage(await context.newPage());
    let touch = await touchInput(page);

    await openGame(page, server.url);
    await waitFor(page, () => window.zandorix.offlineReady === true, null, 'version A was not kept after the first load', 60000);
    await expectVersion(page, 'A', 'the first load');
    // From the kept site: from now on the page looks for new versions.
    await startAgain(page);
    await expectVersion(page, 'A', 'the start from the kept site');

    // The server half updated: B's list and page, but C's script. The browser finds B, fetches
    // it, finds a file that is not B's, and keeps A.
    publish(live, { 'sw.js': b['sw.js'], 'index.html': b['index.html'], 'zandorix.js': c['zandorix.js'] });
    let found = await lookForNewVersion(page, touch, 'the half-updated server');
    if (found !== 'redundant') fail(`a version whose script is not its own was ${found}, not thrown away`);
    await startAgain(page);
    await expectVersion(page, 'A', 'the start after a half-updated server');

    // The whole of B: fetched beside A while A runs, taken at the next start.
    publish(live, b);
    found = await lookForNewVersion(page, touch, 'version B on the server');
    if (found !== 'installed') fail(`version B, whole on the server, was ${found}, not fetched to take over at the next start`);
    await expectVersion(page, 'A', 'the start during which B was fetched');
    // The player leaves the game and comes back to it.
    expectNoProblems(page, 'the starts of version A');
    await page.close();
    page = watchPage(await context.newPage());
    touch = await touchInput(page);
    await openGame(page, server.url);
    await expectVersion(page, 'B', 'the next start after B was fetched');
    const kept = await page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('zandorix-')));
    if (kept.length !== 1 || !kept[0].endsWith('-B')) fail(`after B took over, the kept versions are ${kept.join(', ')}`);

    // And B is what starts offline from then on.
    await server.close();
    server = null;
    await context.setOffline(true);
    await startAgain(page);
    await expectVersion(page, 'B', 'the offline start after B took over');
    expectNoProblems(page, 'the starts of version B');
    log(`A kept, a half-updated B refused, B taken at the next start and offline: ${kept[0]}`);
    await context.close();

    // A page that fetched a script that is not its own (a version that took over while the
    // page loaded, a server updated half-way) does not run it: it starts again once, and
    // runs when the files then match; when they still do not, it says so.
    publish(live, { 'index.html': b['index.html'], 'zandorix.js': c['zandorix.js'] });
    let scripts = 0;
    let healed = true;
    server = await serveSite(live, {
      onRequest: (name) => {
        if (name === '/zandorix.js' && ++scripts === 2 && healed) publish(live, { 'zandorix.js': b['zandorix.js'] });
      },
    });
    for (const heals of [true, false]) {
      healed = heals;
      scripts = 0;
      publish(live, { 'zandorix.js': c['zandorix.js'] });
      const fresh = await browser.newContext(kPhone);
      const p = watchPage(await fresh.newPage());
      let starts = 0;
      p.on('request', (r) => {
        if (r.isNavigationRequest() && r.frame() === p.mainFrame()) ++starts;
      });
      if (heals) {
        await openGame(p, server.url).catch(async (e) => {
          if (!/context was destroyed|navigat/i.test(e.message)) throw e;
          await waitForGame(p);
        });
        await expectVersion(p, 'B', 'the start after a script of another version was fetched');
        if (starts !== 2) fail(`the page started ${starts} times for a script of another version, not twice`);
        expectNoProblems(p, 'the start after a script of another version');
      } else {
        await p.goto(`${server.url}?guide=0`);
        await waitFor(p, () => !document.getElementById('stopped').hidden, null, 'a page whose script stays another version\'s said nothing', 30000);
        const said = await p.evaluate(() => document.getElementById('stopped').textContent);
        if (!said.includes('zandorix.js is not the file of this version')) fail(`the page said "${said}"`);
        if (await p.evaluate(() => window.zandorix && window.zandorix.firstFrameMs !== undefined)) fail('the script of another version ran');
        if (await p.evaluate(() => globalThis.zandorixSiteMark !== undefined)) fail('the script of another version was run');
        if (starts !== 2) fail(`the page started ${starts} times for a script that stays another version's, not twice`);
      }
      await fresh.close();
    }
  } finally {
    if (server) await server.close();
    fs.rmSync(live, { recursive: true, force: true });
  }
});
