// The README's picture of the game on a phone: the page in a 412 x 915 viewport after a few
// circles, with the tools tab open. Not a test; run by hand after scripts/web.sh:
//
//   node tests/web/driver.mjs install
//   node tests/web/phone_screenshot.mjs --site build/web --out docs/phone.png
import { drawCircle, frames, kPhone, openGame, tap, touchInput, waitFor, webTest } from './harness.mjs';

webTest('phone-screenshot', async ({ browser, url, opts, log }) => {
  const context = await browser.newContext({ ...kPhone, deviceScaleFactor: 1.5 });
  const page = await context.newPage();
  await openGame(page, url);
  const touch = await touchInput(page);
  for (let i = 0; i < 12; ++i) await drawCircle(page, touch);
  await tap(page, touch, 'ButtonTools');
  await waitFor(page, () => !!window.zandorix.rectOf('FormOfClicks/BuyButton'), null, 'the tools tab did not open');
  await tap(page, touch, 'FormOfClicks/BuyButton');
  await frames(page, 30);
  await page.screenshot({ path: opts.out || 'phone.png' });
  log(`wrote ${opts.out || 'phone.png'}`);
  await context.close();
});
