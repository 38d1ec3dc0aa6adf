// A browser that keeps no site data: IndexedDB, Web Locks and localStorage taken away, either
// missing altogether or there but refusing (as with site storage blocked). The game still
// starts and plays in memory, one line on the page says that progress will not be kept, and a
// second tab is still refused, over the channel the page uses where Web Locks are missing.
import { expectNoProblems, fail, drawCircle, kPhone, openGame, state, touchInput, waitFor, watchPage, webTest } from './harness.mjs';

const kWays = [
  {
    name: 'missing',
    block: () => {
      delete Window.prototype.indexedDB;
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
      Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
      Object.defineProperty(window, 'localStorage', { get: () => undefined, configurable: true });
    },
  },
  {
    name: 'refusing',
    block: () => {
      const refused = () => new DOMException('site storage is blocked', 'SecurityError');
      Object.defineProperty(window, 'indexedDB', {
        value: {
          open() {
            const r = { result: undefined, error: refused() };
            setTimeout(() => r.onerror && r.onerror({ target: r }), 0);
            return r;
          },
        },
        configurable: true,
      });
      Object.defineProperty(Navigator.prototype, 'locks', {
        get: () => ({ request: () => Promise.reject(refused()), query: () => Promise.reject(refused()) }),
        configurable: true,
      });
      Object.defineProperty(window, 'localStorage', {
        get: () => {
          throw refused();
        },
        configurable: true,
      });
    },
  },
];

async function memoryLine(page) {
  return page.evaluate(() => {
    const el = document.getElementById('memory');
    return el && el.offsetWidth > 0 && el.offsetHeight > 0 ? el.innerText.trim() : null;
  });
}

webTest('no-storage', async ({ browser, url, log }) => {
  for (const way of kWays) {
    const context = await browser.newContext(kPhone);
    await context.addInitScript(way.block);
    const page = watchPage(await context.newPage());
    // The page's own line about it is a warning, not a fault.
    await openGame(page, url);
    const line = await memoryLine(page);
    if (!line) fail(`storage ${way.name}: the page does not say that progress will not be kept`);
    if (!/not be kept/.test(line)) fail(`storage ${way.name}: the page's line "${line}" does not say that progress will not be kept`);
    if (!(await page.evaluate(() => window.zandorix.inMemory))) fail(`storage ${way.name}: the game does not know it plays in memory`);
    // It plays: a circle pays, and the saves on the way (every 1.5 s) break nothing.
    const before = (await state(page)).money;
    await drawCircle(page, await touchInput(page));
    await page.waitForTimeout(2000);
    const after = (await state(page)).money;
    if (!(after > before)) fail(`storage ${way.name}: a circle paid nothing (money ${before} -> ${after})`);
    expectNoProblems(page, `storage ${way.name}`);

    // A second tab is refused all the same.
    const second = watchPage(await context.newPage());
    await second.goto(`${url}?guide=0`);
    await waitFor(
      second,
      () => {
        const r = document.getElementById('refused');
        return r && r.offsetWidth > 0 && r.offsetHeight > 0;
      },
      null,
      `storage ${way.name}: the second tab showed no #refused message`,
    );
    await second.waitForTimeout(1000);
    if (await second.evaluate(() => window.zandorix.firstFrameMs !== undefined)) fail(`storage ${way.name}: the second tab runs the game as well`);
    expectNoProblems(second, `storage ${way.name}, the second tab`);
    log(`storage ${way.name}: plays in memory (money ${before} -> ${after}), says "${line.split(' / ')[0]}", second tab refused`);
    await context.close();
  }
});
