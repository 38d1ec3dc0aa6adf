// A browser asked for the software path (no WebGL) draws the game into its canvas by the span
// routines: the main screen shows, a circle drawn with the mouse pays, and the tools tab opens
// over it, with no error on the page.
import { drawCircle, expectNoProblems, fail, frames, mouseInput, state, tap, waitFor, waitForGame, watchPage, webTest } from './harness.mjs';

// How many different colours a grid of points over the canvas shows (a blank or one-colour
// canvas shows one or two).
async function coloursShown(page) {
  return page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const g = canvas.getContext('2d');
    if (!g) return -1;
    const seen = new Set();
    for (let y = 0; y < 24; ++y)
      for (let x = 0; x < 16; ++x) {
        const p = g.getImageData(Math.floor(((x + 0.5) * canvas.width) / 16), Math.floor(((y + 0.5) * canvas.height) / 24), 1, 1).data;
        seen.add((p[0] << 16) | (p[1] << 8) | p[2]);
      }
    return seen.size;
  });
}

webTest('software', async ({ browser, url, log }) => {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = watchPage(await context.newPage());
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${url}?guide=0&renderer=software`);
  await waitForGame(page);
  if (!lines.some((l) => l.includes('Drawing: software'))) fail(`the game did not take the software path: ${lines.find((l) => l.includes('Drawing:')) || 'no "Drawing:" line'}`);
  await frames(page, 10);
  const main = await coloursShown(page);
  if (main < 0) fail('the canvas has no 2D context: the software path did not draw into it');
  if (main < 20) fail(`the main screen shows ${main} colours over the canvas: it was not drawn`);
  const mouse = mouseInput(page);
  await drawCircle(page, mouse);
  if (!((await state(page)).money > 0)) fail('a circle drawn with the mouse paid nothing');
  await tap(page, mouse, 'ButtonTools');
  await waitFor(page, () => window.zandorix.state().openPanels.length > 0, null, 'a click on the tools tab opened no panel');
  await frames(page, 60);
  const open = await coloursShown(page);
  if (open < 20) fail(`with the tools tab open the canvas shows ${open} colours`);
  log(`${main} colours on the main screen, ${open} with the tools open`);
  expectNoProblems(page, 'on the software path');
  await context.close();
});
