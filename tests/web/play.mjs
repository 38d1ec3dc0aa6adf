// A player on a phone: circles drawn with a finger pay, the tools tab opens and its first row
// buys, and the game comes back as it was after a reload and after the tab is closed and the
// page opened again. On a desktop browser the mouse plays the same way.
import {
  drawCircle,
  expectNoProblems,
  fail,
  frames,
  kPhone,
  mouseInput,
  openGame,
  state,
  tap,
  touchInput,
  waitFor,
  waitForGame,
  watchPage,
  webTest,
} from './harness.mjs';

const ownedTotal = (s) => Object.values(s.owned || {}).reduce((a, b) => a + b, 0);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

webTest('play', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  let page = watchPage(await context.newPage());
  await openGame(page, url);
  let touch = await touchInput(page);

  const fresh = await state(page);
  if (fresh.money !== 0 || ownedTotal(fresh) !== 0) fail(`a new game starts with ${fresh.money} money and ${ownedTotal(fresh)} items, not with nothing`);

  // The first circle pays.
  await drawCircle(page, touch);
  const paid = await state(page);
  if (!(paid.money > 0)) fail(`a circle drawn with touch on the playfield paid nothing (money ${paid.money})`);
  log(`one circle paid ${paid.money}`);

  // A flashlight costs ten circles' worth.
  for (let i = 0; i < 40 && (await state(page)).money < 10; ++i) await drawCircle(page, touch);
  const before = await state(page);
  if (before.money < 10) fail(`forty circles earned only ${before.money}`);

  await tap(page, touch, 'ButtonTools');
  await waitFor(page, () => window.zandorix.state().openPanels.length > 0, null, 'a tap on the tools tab opened no panel');
  await waitFor(page, () => !!window.zandorix.rectOf('FormOfClicks/BuyButton'), null, "the tools tab shows no first row's buy button");
  await tap(page, touch, 'FormOfClicks/BuyButton');
  await waitFor(page, (n) => Object.values(window.zandorix.state().owned).reduce((a, b) => a + b, 0) === n + 1, ownedTotal(before), 'a tap on the buy button bought nothing');
  const bought = await state(page);
  if (!(bought.money < before.money)) fail(`the purchase cost nothing (money ${before.money} before, ${bought.money} after)`);
  log(`bought for ${before.money - bought.money}: owned ${JSON.stringify(bought.owned)}`);
  expectNoProblems(page, 'while playing');

  // A reload straight after a change: the last frame's save must already be kept.
  await drawCircle(page, touch);
  const beforeReload = await state(page);
  await page.reload();
  await waitForGame(page);
  touch = await touchInput(page);
  await frames(page, 2);
  const reloaded = await state(page);
  if (reloaded.money < beforeReload.money) fail(`the reload lost money: ${beforeReload.money} before it, ${reloaded.money} after`);
  if (!same(reloaded.owned, beforeReload.owned)) fail(`the reload lost the owned items: ${JSON.stringify(beforeReload.owned)} before it, ${JSON.stringify(reloaded.owned)} after`);
  expectNoProblems(page, 'after the reload');

  // The tab closed right after a change and the page opened again in a new tab.
  await drawCircle(page, touch);
  const beforeClose = await state(page);
  // As a player closes it: the page's unload handlers run (then the close is only asked for).
  const closed = new Promise((resolve) => page.once('close', resolve));
  await page.close({ runBeforeUnload: true });
  await closed;
  page = watchPage(await context.newPage());
  await openGame(page, url);
  const reopened = await state(page);
  if (reopened.money < beforeClose.money) fail(`closing the tab lost money: ${beforeClose.money} before, ${reopened.money} after`);
  if (!same(reopened.owned, beforeClose.owned)) fail(`closing the tab lost the owned items: ${JSON.stringify(beforeClose.owned)} before, ${JSON.stringify(reopened.owned)} after`);
  expectNoProblems(page, 'after opening the page again');
  await context.close();

  // On a desktop browser the mouse draws the circle.
  const desk = await browser.newContext({ viewport: { width: 800, height: 900 } });
  const deskPage = watchPage(await desk.newPage());
  await openGame(deskPage, url);
  await drawCircle(deskPage, mouseInput(deskPage));
  const byMouse = await state(deskPage);
  if (!(byMouse.money > 0)) fail(`a circle drawn with the mouse on a desktop page paid nothing (money ${byMouse.money})`);
  expectNoProblems(deskPage, 'playing with the mouse');
  await desk.close();
});
