// One game at a time: a second tab of the same browser shows why it does not start, the first
// plays on untouched, and once the first tab is closed the second starts the game on a reload.
import { expectNoProblems, fail, frames, kPhone, openGame, state, waitFor, waitForGame, watchPage, webTest } from './harness.mjs';

webTest('second-tab', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  const first = watchPage(await context.newPage());
  await openGame(first, url);

  const second = watchPage(await context.newPage());
  await second.goto(`${url}?guide=0`);
  await waitFor(
    second,
    () => {
      const r = document.getElementById('refused');
      return r && r.offsetWidth > 0 && r.offsetHeight > 0 && getComputedStyle(r).visibility !== 'hidden';
    },
    null,
    'the second tab showed no #refused message',
  );
  const why = (await second.locator('#refused').innerText()).trim();
  if (why.length < 10) fail(`the second tab's #refused says too little to tell the player why: "${why}"`);
  log(`the second tab says: ${why.replace(/\s+/g, ' ')}`);
  // Give a game that was wrongly started there time to show itself.
  await second.waitForTimeout(1500);
  const started = await second.evaluate(() => !!window.zandorix && window.zandorix.firstFrameMs !== undefined);
  if (started) fail('the second tab shows the refusal but runs the game as well');
  expectNoProblems(second, 'the refused tab');

  // The first tab is still the game and still plays.
  await first.bringToFront();
  const a = (await state(first)).frame;
  await frames(first, 10);
  if (!((await state(first)).frame > a)) fail('the first tab stopped running when the second was refused');
  expectNoProblems(first, 'the first tab');

  // Closed, it lets the other one play.
  const closed = new Promise((resolve) => first.once('close', resolve));
  await first.close({ runBeforeUnload: true });
  await closed;
  await second.bringToFront();
  await second.reload();
  await waitForGame(second);
  const refusedStill = await second.evaluate(() => {
    const r = document.getElementById('refused');
    return !!r && r.offsetWidth > 0 && r.offsetHeight > 0;
  });
  if (refusedStill) fail('after the first tab closed, a reload of the second still shows #refused');
  expectNoProblems(second, 'the second tab after the first closed');
  await context.close();
});
