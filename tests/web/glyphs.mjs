// The fonts packed into the site are cut to the characters of the game's texts: every text the
// game can show, in English and in Russian (interface texts, names, scene labels, the advert's
// texts, money amounts of every scale), has its glyphs in both. A character that is in the whole
// font but not in the game's texts is missing, so the check looks at the cut fonts.
import { fail, kPhone, openGame, watchPage, expectNoProblems, webTest } from './harness.mjs';

webTest('glyphs', async ({ browser, url, log }) => {
  const context = await browser.newContext(kPhone);
  const page = watchPage(await context.newPage());
  await openGame(page, url);
  const missing = await page.evaluate(() => window.zandorix.missingGlyphs());
  if (!Array.isArray(missing)) fail(`missingGlyphs() answered ${JSON.stringify(missing)}`);
  if (missing.length)
    fail(`the fonts lack ${missing.length} characters of the game's texts: ${missing.slice(0, 5).map((m) => `${m.code} in "${m.text}"`).join(', ')}`);
  // The check itself sees a character the cut fonts leave out (the euro sign, in DejaVu Sans).
  const blind = await page.evaluate(() => window.zandorix.missingGlyphs(['Preis: 5 €']));
  if (!blind.some((m) => m.code === 'U+20AC')) fail(`a text with "€" is not reported (${JSON.stringify(blind)}): the fonts are whole or the check is blind`);
  // Both languages were looked at, and the game is back in its own.
  const language = await page.evaluate(() => window.zandorix.state().language);
  if (language !== 'EN') fail(`after the check the game speaks "${language}", not EN`);
  const russian = await page.evaluate(() => window.zandorix.missingGlyphs(['Ж']));
  if (russian.length) fail(`a Russian letter is reported missing: ${JSON.stringify(russian)}`);
  expectNoProblems(page, 'checking the glyphs');
  log('every character of the game\'s texts is in the packed fonts');
  await context.close();
});
