// The web page in a real browser (Debian's chromium, headless, driven by
// playwright-core): what a person on a phone would see. The game's rules are
// tested natively; this checks the page: it draws, takes touches, keeps the
// save across a reload, copes without storage or WebGL 2, and logs no error.
//
//   node web/browser_test.mjs build/web/site
//
// Every wait is bounded; the whole run takes well under a minute.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, 'node_modules', 'playwright-core', 'index.mjs'));

const site = path.resolve(process.argv[2] || path.join(here, '..', 'build', 'web', 'site'));
const WAIT_MS = 20000;  // any single wait: loading under a loaded machine, a frame
// The first frame should show within a second; a busy shared machine gets slack
// here so the test stays steady, and the time is printed for the record.
const FIRST_FRAME_LIMIT_MS = 5000;

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

function chromiumPath() {
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '';
  }
}

// The canvas's pixels, sampled on a coarse grid: rows of [r, g, b], top row first.
async function canvasGrid(page, columns = 36, rows = 64) {
  return page.evaluate(({ columns, rows }) => {
    const source = document.getElementById('canvas');
    const c = document.createElement('canvas');
    c.width = columns;
    c.height = rows;
    const g = c.getContext('2d');
    g.imageSmoothingEnabled = false;
    g.drawImage(source, 0, 0, columns, rows);
    const d = g.getImageData(0, 0, columns, rows).data;
    const out = [];
    for (let y = 0; y < rows; y++) {
      const row = [];
      for (let x = 0; x < columns; x++) row.push([d[4 * (y * columns + x)], d[4 * (y * columns + x) + 1], d[4 * (y * columns + x) + 2]]);
      out.push(row);
    }
    return out;
  }, { columns, rows });
}

const isSky = ([r, g, b]) => b > 150 && b > r + 40;
const isRoad = ([r, g, b]) => Math.max(r, g, b) - Math.min(r, g, b) < 60 && (r + g + b) / 3 > 70 && (r + g + b) / 3 < 190;
const share = (cells, test) => cells.filter(test).length / cells.length;

// The level bar's strip across the top: its row of pixels at full width.
async function barRow(page) {
  return page.evaluate(() => {
    const source = document.getElementById('canvas');
    const c = document.createElement('canvas');
    c.width = source.width;
    c.height = source.height;
    const g = c.getContext('2d');
    g.drawImage(source, 0, 0);
    const y = Math.round(source.height * 0.1);
    return Array.from(g.getImageData(0, y, source.width, 1).data);
  });
}

// Pixels of the bar that are filled: green, unlike the pale empty bar; only
// between the level numbers, so the grass on either side does not count.
function barFill(row) {
  const width = row.length / 4;
  let n = 0;
  for (let x = Math.round(width * 0.24); x < Math.round(width * 0.76); x++) {
    const [r, g, b] = [row[4 * x], row[4 * x + 1], row[4 * x + 2]];
    if (g > r + 40 && g > b + 20) n++;
  }
  return n;
}

async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
}

// Opens the page in a new phone-like context; errors on the console are collected.
async function openPage(browser, url, { initScript } = {}) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  const levelsStarted = [];
  const timings = [];
  const warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
    if (/^copters: main at/.test(m.text())) timings.push(m.text().replace(/^copters: /, ''));
    const started = /"event":"level_start","params":\{"level_number":(\d+)/.exec(m.text());
    if (started) levelsStarted.push(Number(started[1]));
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url, { timeout: WAIT_MS });
  return { context, page, errors, warnings, levelsStarted, timings };
}

const firstFrame = (page) => page.waitForFunction(() => window.coptersFirstFrameMs !== undefined, null, { timeout: WAIT_MS });

// Waits (bounded) until the canvas shows a picture rather than the loading scene's plain fill.
async function settled(page) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const grid = await canvasGrid(page);
    if (new Set(grid.flat().map((p) => p.join(','))).size > 20 || Date.now() > deadline) return grid;
    await page.waitForTimeout(100);
  }
}

async function main() {
  for (const f of ['index.html', 'copters.js', 'copters.wasm', 'copters.data']) {
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: build the web target first`);
  }
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('chromium is not installed (scripts/setup.sh web installs it)');
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath, args, headless: true, timeout: WAIT_MS });
  try {
    // A save from an earlier build (level 3 reached, money earned) must be read, not wiped.
    const earlierSave = () => {
      // Counts the vibration pulses the page asks for.
      window.coptersPulses = [];
      navigator.vibrate = (ms) => {
        window.coptersPulses.push(ms);
        return true;
      };
      if (!sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        localStorage.setItem('copters/settings/Money', 'i:1234');
        localStorage.setItem('copters/settings/LevelPassed', 'i:3');
        localStorage.setItem('copters/settings/Level', 'i:2');
        // An entry edited by hand with a NUL in it must not shift the others.
        localStorage.setItem('copters/save/Note\u0000', 't:a\u0000b');
      }
    };
    const { context, page, errors, warnings, levelsStarted, timings } = await openPage(browser, url, { initScript: earlierSave });
    await firstFrame(page);
    const [ms, sinceNavigation] = await page.evaluate(() => [window.coptersFirstFrameMs, window.coptersFirstFrameSinceNavigationMs]);
    check(ms < FIRST_FRAME_LIMIT_MS, 'first frame drawn', `${Math.round(ms)} ms after the page started, ${Math.round(sinceNavigation)} ms after the navigation`);
    // Where the time went: the program's own marks, since the navigation.
    for (let i = 0; i < 20 && timings.length === 0; i++) await page.waitForTimeout(50);
    console.log(`     ${timings[0] || 'the page printed no start timings'}`);
    check(await page.locator('#loading').isHidden(), 'the loading bar is gone once the game draws');

    const grid = await settled(page);
    const all = grid.flat();
    const distinct = new Set(all.map((p) => p.join(','))).size;
    check(distinct > 20, 'the canvas is not blank', `${distinct} distinct colours`);
    const top = grid.slice(0, 6).flat();
    const lowerMiddle = grid.slice(44, 60).flatMap((row) => row.slice(12, 24));
    check(share(top, isSky) > 0.5, 'sky across the top', `${Math.round(100 * share(top, isSky))}% sky`);
    check(share(lowerMiddle, isRoad) > 0.4, 'road down the middle', `${Math.round(100 * share(lowerMiddle, isRoad))}% road`);

    // Tap to start, then hold and drag to steer; the bar fills as the squad flies.
    const cdp = await context.newCDPSession(page);
    await touch(cdp, 'touchStart', 180, 500);
    await touch(cdp, 'touchEnd');
    await touch(cdp, 'touchStart', 180, 500);
    const before = barFill(await barRow(page));
    let after = before;
    // Steer for up to about 4 s, until the bar has visibly grown.
    for (let i = 0; i < 40 && after < before + 6; i++) {
      await touch(cdp, 'touchMove', 180 + 50 * Math.sin(i / 3), 500);
      await page.waitForTimeout(100);
      after = barFill(await barRow(page));
    }
    await touch(cdp, 'touchEnd');
    const audio = await page.evaluate(() => (window.Module && Module.coptersAudio ? Module.coptersAudio.state : 'none'));
    check(audio === 'running', 'sound runs once the page was touched', audio);
    // Enemies hit and coins collected buzz the phone: light and medium pulses.
    const pulses = await page.evaluate(() => window.coptersPulses);
    check(pulses.length > 0 && pulses.every((ms) => ms > 0 && ms <= 50), 'the game vibrates through the browser', JSON.stringify(pulses.slice(0, 8)));
    check(after > before, 'the level bar grows while the squad flies', `${before} -> ${after} filled pixels`);
    await page.screenshot({ path: path.join(site, '..', 'browser_test_flying.png') });

    // The stores are the browser's: the same level and money after a reload.
    const stored = () =>
      page.evaluate(() => ({
        level: localStorage.getItem('copters/settings/LevelPassed'),
        layout: localStorage.getItem('copters/settings/Level'),
        money: localStorage.getItem('copters/settings/Money'),
      }));
    const was = await stored();
    check(levelsStarted[0] === 3, 'the level stored by an earlier build is played', `level_start ${levelsStarted.join(', ')}`);
    const money = /^i:(\d+)$/.exec(was.money || '');
    check(money && Number(money[1]) >= 1234 && was.level === 'i:3', 'the earlier build\'s save is kept (coins may add to it)', JSON.stringify(was));
    await page.reload({ timeout: WAIT_MS });
    await firstFrame(page);
    await settled(page);
    const now = await stored();
    check(levelsStarted.length >= 2 && levelsStarted[levelsStarted.length - 1] === 3, 'the reloaded page plays the same level', `level_start ${levelsStarted.join(', ')}`);
    check(now.level === was.level && now.money === was.money, 'level and money unchanged after a reload', `${JSON.stringify(was)} -> ${JSON.stringify(now)}`);
    const nul = warnings.filter((w) => /holds a NUL character/.test(w));
    check(nul.length > 0, 'an entry edited by hand with a NUL in it is left out, with a warning', nul[0] || 'no warning');
    // R restarts the level where there is a keyboard.
    const startsBefore = levelsStarted.length;
    await page.keyboard.press('r');
    for (let i = 0; i < 50 && levelsStarted.length === startsBefore; i++) await page.waitForTimeout(100);
    check(levelsStarted.length > startsBefore, 'R restarts the level', `level_start ${levelsStarted.join(', ')}`);
    check(errors.length === 0, 'no error on the browser console', errors.join(' | '));
    await context.close();

    // Storage refused (private browsing): the game plays, with a one-line notice.
    const refuse = () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('refused', 'QuotaExceededError');
      };
    };
    const blocked = await openPage(browser, url, { initScript: refuse });
    await firstFrame(blocked.page);
    const notice = blocked.page.locator('#notice');
    await notice.waitFor({ state: 'visible', timeout: WAIT_MS });
    check(/progress will not be kept/i.test(await notice.textContent()), 'without storage a notice says progress is not kept');
    const unexpected = blocked.errors.filter((e) => !/refused/.test(e));
    check(unexpected.length === 0, 'without storage no other error', unexpected.join(' | '));
    await blocked.context.close();

    // No WebGL 2: a message instead of a blank canvas.
    const noWebGl2 = () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    };
    const plain = await openPage(browser, url, { initScript: noWebGl2 });
    const message = plain.page.locator('#message');
    await message.waitFor({ state: 'visible', timeout: WAIT_MS });
    check(/WebGL 2/.test(await message.textContent()), 'without WebGL 2 the page says so');
    await plain.context.close();
  } finally {
    await browser.close();
    server.close();
  }
}

const timer = setTimeout(() => {
  console.log('FAIL the browser test ran past its 3 minute bound');
  process.exit(1);
}, 180000);
try {
  await main();
} catch (e) {
  check(false, 'the browser test ran', e && e.message ? e.message : String(e));
}
clearTimeout(timer);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
