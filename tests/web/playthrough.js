// The browser game in headless Chromium: the title is drawn, NEW GAME ->
// Easy -> level 1 by keys, easy01's stored solution fed through the page's
// hook one 20 ms step at a time, the level done line, the mark and record
// kept across a reload, the sound running. Prints the figures it measured.
// usage: node playthrough.js URL SOLUTION.keys PLAYWRIGHT_CORE_DIR
'use strict';
const fs = require('fs');
const { chromium } = require(process.argv[4]);

const url = process.argv[2];
const solution = fs.readFileSync(process.argv[3], 'utf8');
const chromiumPath = ['chromium', 'chromium-browser']
  .map(n => (process.env.PATH || '').split(':').map(d => d + '/' + n))
  .flat().find(p => fs.existsSync(p));

function fail(why) { throw new Error(why); }

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath });
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  const errors = [];
  const lines = [];
  page.on('console', m => { lines.push(m.text()); if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  // A song still loading when the test reloads the page is dropped by the browser, not lost.
  page.on('requestfailed', r => { if (!/ERR_ABORTED/.test(r.failure().errorText)) errors.push('failed: ' + r.url()); });
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.gdFrames > 0, null, { timeout: 30000 });
    const firstFrame = await page.evaluate(() => Module.gdFirstFrame);
    // The title's picture: the canvas holds more than one colour.
    const colours = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4 * 97) seen.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);
      return seen.size;
    });
    if (colours < 16) fail('the title is not drawn (' + colours + ' colours)');
    // Headless Chromium lets sound start without a key; a desktop browser
    // holds it back as this suspended context does. Until a key, the page
    // says how to turn the sound on.
    await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
    await page.waitForFunction(() => /press a key to turn the sound on/.test(document.getElementById('notice').textContent),
      null, { timeout: 5000 }).catch(() => fail('no notice while the sound is locked'));

    // NEW GAME, Easy, level 1 (START on its first level).
    for (const key of ['Enter', 'Enter', 'Enter']) {
      await page.keyboard.press(key);
      await page.waitForTimeout(600);
    }
    await page.waitForFunction(s => Module.gdFeed(s) === 1, solution, { timeout: 15000, polling: 50 })
      .catch(() => fail('level 1 did not start from NEW GAME -> Easy'));
    const before = await page.evaluate(() => [Module.gdFrames, performance.now()]);
    const done = page.waitForEvent('console', { predicate: m => /^Level done: /.test(m.text()), timeout: 90000 })
      .catch(() => fail('easy01 was not completed by its stored solution'));
    const line = (await done).text();
    const after = await page.evaluate(() => [Module.gdFrames, performance.now()]);
    const fps = (after[0] - before[0]) * 1000 / (after[1] - before[1]);
    if (!/^Level done: 42 STEPS IN /.test(line)) fail('unexpected end of level: ' + line);

    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    if (notice) fail('the sound notice stayed: ' + notice);
    const audio = await page.evaluate(() => typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none');
    if (audio !== 'running') fail('the sound did not start (' + audio + ')');
    const music = await page.evaluate(() => Module.gdMusic.sounding());

    // NEXT LEVEL writes the mark, as on the desktop; then everything must be in IndexedDB.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.gdSaved() && Module.gdKept && Module.gdKept['data/levels_easy.txt'],
      null, { timeout: 15000 }).catch(() => fail('the level list was not written to the browser'));
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.gdFrames > 0, null, { timeout: 30000 });
    const kept = await page.evaluate(() => [
      FS.readFile('/game/data/levels_easy.txt', { encoding: 'utf8' }).split('\n')[0],
      FS.readFile('/game/data/records.txt', { encoding: 'utf8' })]);
    if (/^0 /.test(kept[0]) || !/easy01\.dat/.test(kept[0])) fail('the mark of easy01 was lost: ' + kept[0]);
    if (!/^42 \d+ data\/level\/easy01\.dat$/m.test(kept[1])) fail('the record of easy01 was lost: ' + kept[1]);
    if (errors.length) fail('console errors:\n  ' + errors.join('\n  '));

    console.log('web: first frame ' + firstFrame.toFixed(0) + ' ms after page load; ' + fps.toFixed(1) +
      ' frames/s in play; ' + line.replace(/^Level done: /, '') + '; music ' + (music ? 'sounding' : 'silent') +
      '; audio ' + audio + '; no console error');
    console.log('1 passed, 0 failed');
  } catch (e) {
    console.log('web: FAILED: ' + e.message);
    console.log('last lines of the game:\n  ' + lines.slice(-15).join('\n  '));
    await page.screenshot({ path: 'web-failure.png' }).catch(() => {});
    await browser.close();
    process.exit(1);
  }
  await browser.close();
})();
