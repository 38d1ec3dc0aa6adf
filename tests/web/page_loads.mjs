// The page on a phone: it loads without a console error, is a page one can add to the home
// screen (title, manifest with its 192, 512 and maskable icons), holds still under the finger (no scroll, no zoom), and
// tells what its first load costs: bytes on the wire (compressed as served) and the first frame.
import { expectNoProblems, fail, frames, kPhone, openGame, watchPage, webTest } from './harness.mjs';

const kMaxFirstLoad = 8 * 1000 * 1000;

webTest('page-loads', async ({ browser, server, url, log }) => {
  const context = await browser.newContext(kPhone);
  const page = watchPage(await context.newPage());
  await openGame(page, url, { guide: true });
  // Whatever the page fetches once it runs belongs to the first load too.
  await frames(page, 60);
  await page.waitForLoadState('networkidle');
  expectNoProblems(page, 'loading the page');

  const firstFrameMs = await page.evaluate(() => window.zandorix.firstFrameMs);
  if (typeof firstFrameMs !== 'number' || !(firstFrameMs > 0)) fail(`window.zandorix.firstFrameMs is ${firstFrameMs}, not a time`);
  const bytes = [...server.transferred.values()].reduce((a, b) => a + b, 0);
  const biggest = [...server.transferred.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4);
  log(`first load: ${(bytes / 1e6).toFixed(2)} MB compressed as served (${biggest.map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)}`).join(', ')}); first frame at ${firstFrameMs.toFixed(0)} ms`);
  if (bytes > kMaxFirstLoad) fail(`the first load transfers ${(bytes / 1e6).toFixed(2)} MB compressed, above ${kMaxFirstLoad / 1e6} MB`);

  // For the home screen: a title, a manifest naming the game with an icon, the icon itself.
  const head = await page.evaluate(() => ({
    title: document.title,
    manifest: document.querySelector('link[rel="manifest"]')?.href || null,
    viewport: document.querySelector('meta[name="viewport"]')?.content || '',
  }));
  if (!head.title.trim()) fail('the page has no title');
  if (!head.manifest) fail('the page links no manifest');
  const manifestResponse = await page.request.get(head.manifest);
  if (!manifestResponse.ok()) fail(`the manifest ${head.manifest} answers HTTP ${manifestResponse.status()}`);
  let manifest;
  try {
    manifest = await manifestResponse.json();
  } catch {
    fail(`the manifest ${head.manifest} is no JSON`);
  }
  if (!manifest.name && !manifest.short_name) fail('the manifest names no game');
  if (!Array.isArray(manifest.icons) || manifest.icons.length === 0) fail('the manifest lists no icon');
  // Each icon is the picture its entry says (size decoded from the file), the phone's launchers
  // find a 192 and a 512 px one, and one is maskable: drawn to the edges, so a launcher's round
  // or squircle cut shows no transparent corner.
  const icons = [];
  for (const icon of manifest.icons) {
    const iconUrl = new URL(icon.src, head.manifest).href;
    const r = await page.request.get(iconUrl);
    const type = r.headers()['content-type'] || '';
    if (!r.ok() || !type.startsWith('image/')) fail(`the icon ${iconUrl} answers HTTP ${r.status()} (${type})`);
    const picture = await page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes]));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      const alpha = (x, y) => g.getImageData(x, y, 1, 1).data[3];
      const w = bitmap.width - 1, h = bitmap.height - 1;
      return { width: bitmap.width, height: bitmap.height, corners: Math.min(alpha(0, 0), alpha(w, 0), alpha(0, h), alpha(w, h)) };
    }, (await r.body()).toString('base64'));
    const said = String(icon.sizes || '').split(/\s+/);
    if (!said.includes(`${picture.width}x${picture.height}`)) fail(`the icon ${icon.src} is ${picture.width}x${picture.height}, its entry says "${icon.sizes}"`);
    icons.push({ ...picture, purposes: String(icon.purpose || 'any').split(/\s+/), src: icon.src });
  }
  for (const size of [192, 512])
    if (!icons.some((i) => i.width === size && i.height === size && i.purposes.includes('any'))) fail(`the manifest has no ${size}x${size} icon for any purpose`);
  const maskable = icons.filter((i) => i.purposes.includes('maskable'));
  if (maskable.length === 0) fail('the manifest has no maskable icon');
  for (const m of maskable) if (m.corners < 255) fail(`the maskable icon ${m.src} has transparent corners (alpha ${m.corners}): it is not drawn to the edges`);
  if (!['fullscreen', 'standalone'].includes(manifest.display)) fail(`the manifest's display is "${manifest.display}", so the installed game shows the browser's bars`);
  if (!/width\s*=\s*device-width/.test(head.viewport)) fail(`the viewport meta "${head.viewport}" does not fit the page to the phone`);

  // A finger dragging up the page and two fingers spreading over it: the page neither scrolls
  // nor zooms (the game takes the touches).
  const cdp = await context.newCDPSession(page);
  const touches = async (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, id) => ({ ...p, id })) });
  const w = kPhone.viewport.width;
  const h = kPhone.viewport.height;
  await touches('touchStart', [{ x: w / 2, y: h * 0.8 }]);
  for (let k = 1; k <= 8; ++k) await touches('touchMove', [{ x: w / 2, y: h * (0.8 - k * 0.07) }]);
  await touches('touchEnd', []);
  await touches('touchStart', [{ x: w / 2 - 20, y: h / 2 }, { x: w / 2 + 20, y: h / 2 }]);
  for (let k = 1; k <= 8; ++k) await touches('touchMove', [{ x: w / 2 - 20 - k * 15, y: h / 2 - k * 10 }, { x: w / 2 + 20 + k * 15, y: h / 2 + k * 10 }]);
  await touches('touchEnd', []);
  await frames(page, 10);
  const view = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport.scale }));
  if (view.x !== 0 || view.y !== 0) fail(`the page scrolled under the finger to ${view.x}, ${view.y}`);
  if (Math.abs(view.scale - 1) > 1e-3) fail(`the page zoomed under two fingers to ${view.scale.toFixed(2)}x`);
  expectNoProblems(page, 'touching the page');
  await context.close();
});
