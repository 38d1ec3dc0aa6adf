// The page as a phone shows it: where the browser offers to install the game, the settings
// popup shows an install button that asks the browser; a phone held on its side is asked to be
// turned upright; and the game's information lines reach the console as information.
import fs from 'node:fs';
import path from 'node:path';
import { expectNoProblems, fail, kPhone, openGame, tap, touchInput, waitFor, watchPage, webTest } from './harness.mjs';

// The browser's offer, as Chromium makes it where the site can be installed (it never does
// in a headless browser): an event with prompt() and userChoice.
function offerInstall() {
  const e = new Event('beforeinstallprompt', { cancelable: true });
  window.__prompted = 0;
  e.prompt = () => {
    window.__prompted += 1;
    return Promise.resolve();
  };
  e.userChoice = Promise.resolve({ outcome: 'accepted' });
  window.dispatchEvent(e);
}

const shown = (page, id) =>
  page.evaluate((i) => {
    const el = document.getElementById(i);
    if (!el || el.hidden) return null;
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(el).display !== 'none' ? { x: r.x, y: r.y, width: r.width, height: r.height, text: el.innerText.trim() } : null;
  }, id);

webTest('phone-page', async ({ browser, url, opts, log }) => {
  const context = await browser.newContext(kPhone);
  const page = watchPage(await context.newPage());
  const infoAsWarning = [];
  page.on('console', (m) => {
    if (m.type() !== 'info' && /^\[info\] /.test(m.text())) infoAsWarning.push(`${m.type()}: ${m.text()}`);
  });
  await openGame(page, url);
  if (await shown(page, 'install')) fail('the install button shows before the browser offers installation');
  await page.evaluate(offerInstall);
  if (await shown(page, 'install')) fail('the install button shows outside the settings');
  const touch = await touchInput(page);
  await tap(page, touch, 'ButtonSettings');
  await waitFor(page, () => !document.getElementById('install').hidden, null, 'the settings popup shows no install button');
  const button = await shown(page, 'install');
  if (!button || !button.text) fail('the install button is not on the screen or says nothing');
  const vw = kPhone.viewport.width, vh = kPhone.viewport.height;
  if (button.x < 0 || button.y < 0 || button.x + button.width > vw || button.y + button.height > vh) fail(`the install button lies off the screen: ${JSON.stringify(button)}`);
  if (opts.out) fs.writeFileSync(path.join(opts.out, 'page-install.png'), await page.screenshot());
  await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
  await waitFor(page, () => window.__prompted === 1, null, 'the install button did not ask the browser to install');
  if (await shown(page, 'install')) fail('the install button stays after the browser was asked');
  log(`the settings showed "${button.text}", which asked the browser to install`);
  if (infoAsWarning.length) fail(`the game's information lines reach the console as ${infoAsWarning[0]}`);
  expectNoProblems(page, 'the settings');

  // On its side the phone is asked to turn; upright again, the game shows.
  await page.setViewportSize({ width: vh, height: vw });
  const turn = await shown(page, 'turn');
  if (!turn || !/upright/.test(turn.text)) fail('a phone on its side is not asked to turn upright');
  if (turn.width < vh * 0.9 || turn.height < vw * 0.9) fail(`the request to turn covers only ${turn.width}x${turn.height}`);
  if (opts.out) fs.writeFileSync(path.join(opts.out, 'page-landscape.png'), await page.screenshot());
  await page.setViewportSize({ width: vw, height: vh });
  if (await shown(page, 'turn')) fail('the request to turn stays once the phone is upright');
  expectNoProblems(page, 'turning the phone');
  await context.close();
});
