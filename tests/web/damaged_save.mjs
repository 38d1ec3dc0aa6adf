// A saved game damaged in the browser's storage: the game still starts, keeps the damaged
// store aside, plays on and saves again. Each case damages a game that was played and left,
// from a page of the same site that does not run the game, then opens the game again.
import {
  drawCircle,
  expectNoProblems,
  fail,
  frames,
  kPhone,
  openGame,
  state,
  touchInput,
  waitForGame,
  watchPage,
  webTest,
} from './harness.mjs';

// What is done to the store's file in IndexedDB, its log removed (and to the snapshot kept when
// the page was left). An empty file is a store without a saved game: nothing to keep aside.
// (A cut file is no case here: the saved game lives in the log until a checkpoint, so a cut
// store file without its log is as good as an empty one.)
const kCases = [
  { name: 'garbage', store: 'garbage', keptAside: true },
  { name: 'empty', store: 'empty', keptAside: false },
  { name: 'unreadable snapshot', store: null, snapshot: '{"time": 9e15, "files": ', keptAside: false, keepsMoney: true },
];

// Runs in the page: rewrites /save/prefs.sqlite3 in Emscripten's IndexedDB file store and the snapshot.
async function damage(page, c) {
  return page.evaluate(async ({ store, snapshot }) => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('/save');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(new Error(`cannot open the save database: ${r.error}`));
      r.onupgradeneeded = () => reject(new Error('there is no save database'));
    });
    const names = [...db.objectStoreNames];
    if (!names.includes('FILE_DATA')) throw new Error(`the save database has no FILE_DATA store (${names.join(', ')})`);
    const key = '/save/prefs.sqlite3';
    const tx = db.transaction('FILE_DATA', 'readwrite');
    const files = tx.objectStore('FILE_DATA');
    const entry = await new Promise((resolve, reject) => {
      const r = files.get(key);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    if (!entry || !entry.contents) throw new Error(`no ${key} was saved in IndexedDB`);
    const size = entry.contents.length;
    if (store) {
      if (store === 'garbage') entry.contents = new TextEncoder().encode('this is not a saved game '.repeat(200));
      else entry.contents = new Uint8Array(0);
      entry.timestamp = new Date();
      files.put(entry, key);
      // The log would still hold the pages, over any damage of the file: gone as well.
      files.delete(`${key}-wal`);
      // The snapshot of the page's last leave would put the sound store back: gone with it.
      localStorage.removeItem('zandorix-save-snapshot');
    }
    if (snapshot !== null && snapshot !== undefined) localStorage.setItem('zandorix-save-snapshot', snapshot);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
    return size;
  }, c);
}

webTest('damaged-save', async ({ browser, url, log }) => {
  for (const c of kCases) {
    const context = await browser.newContext(kPhone);
    let page = watchPage(await context.newPage());
    await openGame(page, url);
    await drawCircle(page, await touchInput(page));
    const money = (await state(page)).money;
    if (!(money > 0)) fail(`${c.name}: the circle before the damage paid nothing`);
    // Long enough for the copy into IndexedDB to finish, then left as a player leaves.
    await page.waitForTimeout(1500);
    const closed = new Promise((resolve) => page.once('close', resolve));
    await page.close({ runBeforeUnload: true });
    await closed;

    const other = await context.newPage();
    await other.goto(`${url}manifest.webmanifest`);
    try {
      await damage(other, c);
    } catch (e) {
      fail(`${c.name}: could not damage the save: ${e.message.split('\n')[0]}`);
    }
    await other.close();

    page = watchPage(await context.newPage());
    await page.goto(`${url}?guide=0`);
    try {
      await waitForGame(page);
    } catch (e) {
      const stopped = await page.evaluate(() => document.getElementById('stopped')?.innerText || '');
      fail(`${c.name}: the game did not start on the damaged save${stopped ? ` (${stopped.trim()})` : ''}: ${e.message}`);
    }
    const after = await state(page);
    if (!Number.isFinite(after.money) || after.money < 0) fail(`${c.name}: the game started with money ${after.money}`);
    if (c.keepsMoney && after.money < money) fail(`${c.name}: the money in IndexedDB was not used (${money} saved, ${after.money} now)`);
    const files = await page.evaluate(() => window.Module.FS.readdir('/save'));
    if (c.keptAside && !files.some((f) => f.startsWith('prefs.sqlite3.damaged')))
      fail(`${c.name}: the damaged store was not kept aside (the save folder holds ${files.join(', ')})`);
    // The game's own error line about the damage is what the player's console should show; it
    // is said once, and nothing else went wrong.
    const told = page.problems.filter((p) => /^console error: \[error\] The saved game \/save\/prefs\.sqlite3 was damaged/.test(p));
    if (c.keptAside && told.length !== 1) fail(`${c.name}: the damage was told ${told.length} times on the console`);
    for (const p of told) page.problems.splice(page.problems.indexOf(p), 1);
    expectNoProblems(page, `${c.name}: starting on the damaged save`);

    // It plays on and its new saves hold.
    await drawCircle(page, await touchInput(page));
    const played = (await state(page)).money;
    if (!(played > after.money)) fail(`${c.name}: a circle after the damage paid nothing`);
    await page.reload();
    await waitForGame(page);
    await frames(page, 2);
    const reloaded = (await state(page)).money;
    if (reloaded < played) fail(`${c.name}: after the damage the game no longer saves (${played} before a reload, ${reloaded} after)`);
    const kept = await page.evaluate(() => window.Module.FS.readdir('/save'));
    if (c.keptAside && !kept.some((f) => f.startsWith('prefs.sqlite3.damaged')))
      fail(`${c.name}: the damaged store kept aside is gone after a reload (the save folder holds ${kept.join(', ')})`);
    log(`${c.name}: started with ${after.money} (had ${money}), save folder: ${files.filter((f) => f !== '.' && f !== '..').join(', ')}`);
    await context.close();
  }
});
