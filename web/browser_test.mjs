// The web page in a real browser (Debian's chromium, headless, driven by
// playwright-core): what a person on a phone would see. The game's rules are
// tested natively; this checks the page: it draws, takes touches, keeps the
// save across a reload, copes without storage or WebGL 2, and logs no error.
//
//   node web/browser_test.mjs build/web/site
//
// Every wait is bounded; the whole run takes two minutes or so, most of it
// the bot playing a level for the shared run and its replays.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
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

// serving.rename, when set, is [from, to]: the page and its worker then name
// another build, as a host would serve the next build of the game.
const serving = { rename: null };
function renameBuild(file, data) {
  if (!serving.rename || !(file.endsWith('index.html') || file.endsWith('sw.js'))) return data;
  return Buffer.from(data.toString('utf8').split(serving.rename[0]).join(serving.rename[1]));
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
// A context given is shared (its storage, locks and service worker) with the pages opened in it before.
async function openPage(browser, url, { initScript, context: shared, viewport = { width: 360, height: 640 } } = {}) {
  const context = shared || (await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true }));
  if (initScript && !shared) await context.addInitScript(initScript);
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
  return { context, page, errors, warnings, levelsStarted, timings, cdp: () => context.newCDPSession(page) };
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

// ---- The page as a phone app.

const gameTime = (page) => page.evaluate(() => (window.Module && Module._copters_game_time ? Module._copters_game_time() : -1));
// Game time over a stretch of real time: how much it moved.
async function gameTimeMoves(page, ms = 600) {
  const a = await gameTime(page);
  await page.waitForTimeout(ms);
  return (await gameTime(page)) - a;
}
const distinctColours = async (page) => new Set((await canvasGrid(page)).flat().map((p) => p.join(','))).size;

async function tap(cdp, x = 180, y = 500) {
  await touch(cdp, 'touchStart', x, y);
  await touch(cdp, 'touchEnd');
}

// Installable, and a second visit plays with the network off; the next build replaces the cache.
async function installedAndOffline(browser, url, context) {
  const { page, errors, levelsStarted } = await openPage(browser, url, { context });
  await firstFrame(page);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const sizes = await Promise.all((m.icons || []).map((icon) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(`${icon.sizes}:${img.naturalWidth}x${img.naturalHeight}`);
      img.onerror = () => resolve(`${icon.sizes}:broken`);
      img.src = new URL(icon.src, link.href).href;
    })));
    return { m, sizes };
  });
  const m = manifest.m;
  const fields = m.name && m.short_name && m.start_url && ['fullscreen', 'standalone'].includes(m.display) &&
    /^portrait/.test(m.orientation) && /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color);
  check(Boolean(fields), 'the manifest has a name, short name, start, display, portrait and colours',
    JSON.stringify({ name: m.name, short_name: m.short_name, display: m.display, orientation: m.orientation }));
  check(manifest.sizes.includes('192x192:192x192') && manifest.sizes.includes('512x512:512x512'), 'its 192 and 512 px icons load', manifest.sizes.join(' '));

  const controlled = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT_MS }).then(() => true, () => false);
  const build = await page.evaluate(() => window.coptersBuild);
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const files = names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names, files };
  });
  check(controlled && cached.names.length === 1 && cached.names[0] === `copters-${build}` && cached.files.includes('/copters.wasm'),
    'the service worker takes control and keeps the build\'s files', `${JSON.stringify(cached.names)}, ${cached.files.length} files`);

  await context.setOffline(true);
  const startsBefore = levelsStarted.length;
  await page.reload({ timeout: WAIT_MS });
  await firstFrame(page);
  await settled(page);
  const offlineColours = await distinctColours(page);
  const cdp = await context.newCDPSession(page);
  await tap(cdp);
  for (let i = 0; i < 50 && levelsStarted.length === startsBefore; i++) await page.waitForTimeout(100);
  check(offlineColours > 20 && levelsStarted.length > startsBefore, 'with the network off a reload draws the game and starts a level',
    `${offlineColours} colours, level_start ${levelsStarted.slice(startsBefore).join(', ') || 'none'}`);
  await context.setOffline(false);
  check(errors.length === 0, 'no error on the console with the network off', errors.join(' | '));
  await page.close();

  // The next build on the host: its worker fills its own cache while this
  // build's pages are open, then takes over at the visit after and drops the old cache.
  const next = 'nextbuild00';
  serving.rename = [build, next];
  const second = await openPage(browser, url, { context });
  await firstFrame(second.page);
  const during = await second.page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    for (let i = 0; i < 100 && !reg.waiting; i++) await new Promise((r) => setTimeout(r, 100));
    return { build: window.coptersBuild, waiting: Boolean(reg.waiting) };
  });
  await second.page.close();
  const third = await openPage(browser, url, { context });
  await firstFrame(third.page);
  const after = await third.page.evaluate(async () => ({ build: window.coptersBuild, caches: await caches.keys() }));
  serving.rename = null;
  check(during.build === build && during.waiting && after.build === next && after.caches.join() === `copters-${next}`,
    'a new build waits while the old one is open, then replaces it and its cache at the next visit',
    `open: ${during.build}${during.waiting ? ' (new build waiting)' : ''}; next visit: ${after.build}, caches ${after.caches.join(' ')}`);
  await third.page.close();
}

// Hidden, the game stops; a lost GPU context comes back drawn; fullscreen is asked at the first touch.
async function aPhonesLife(browser, url) {
  const askFullscreen = () => {
    window.coptersFullscreenAsked = 0;
    Object.defineProperty(document, 'fullscreenEnabled', { get: () => true, configurable: true });
    Element.prototype.requestFullscreen = function () {
      window.coptersFullscreenAsked++;
      return Promise.resolve();
    };
  };
  const { context, page, errors } = await openPage(browser, url, { initScript: askFullscreen });
  await firstFrame(page);
  await settled(page);
  const cdp = await context.newCDPSession(page);
  await tap(cdp);
  await tap(cdp, 200, 500);
  await page.waitForTimeout(300);
  check(await page.evaluate(() => window.coptersFullscreenAsked) === 1, 'fullscreen is asked for once, at the first touch',
    `${await page.evaluate(() => window.coptersFullscreenAsked)} times`);

  // A finger moved: the squad moves in the very next frame, the one that draws it.
  await touch(cdp, 'touchStart', 180, 500);
  await page.waitForTimeout(300);
  await page.evaluate(() => {
    window.coptersAnswer = {};
    window.addEventListener('touchmove', () => {
      window.coptersAnswer = { frame: Module._copters_game_frames(), x: Module._copters_mover_x(), at: performance.now() };
      const look = () => {
        const a = window.coptersAnswer;
        if (Module._copters_mover_x() !== a.x) {
          a.answered = Module._copters_game_frames() - a.frame;
          a.ms = performance.now() - a.at;
        } else if (Module._copters_game_frames() - a.frame < 10) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    }, { capture: true, once: true });
  });
  await touch(cdp, 'touchMove', 300, 500);
  await page.waitForFunction(() => window.coptersAnswer.answered !== undefined || Module._copters_game_frames() - window.coptersAnswer.frame >= 10, null, { timeout: WAIT_MS });
  const answer = await page.evaluate(() => window.coptersAnswer);
  await touch(cdp, 'touchEnd');
  check(answer.answered === 1, 'a touch moves the squad in the next frame', answer.answered === undefined ? 'not within 10 frames' :
    `${answer.answered} frame(s), ${Math.round(answer.ms)} ms after the event`);

  const setVisibility = (state) => page.evaluate((state) => {
    Object.defineProperty(document, 'visibilityState', { get: () => state, configurable: true });
    Object.defineProperty(document, 'hidden', { get: () => state === 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  const running = await gameTimeMoves(page);
  await setVisibility('hidden');
  await page.waitForTimeout(200);
  const hiddenMoves = await gameTimeMoves(page);
  const hiddenSound = await page.evaluate(() => Module.coptersAudio && Module.coptersAudio.state);
  await setVisibility('visible');
  await page.waitForTimeout(300);
  const backMoves = await gameTimeMoves(page);
  const backSound = await page.evaluate(() => Module.coptersAudio && Module.coptersAudio.state);
  check(running > 0.1 && hiddenMoves === 0 && hiddenSound === 'suspended' && backMoves > 0.1 && backMoves < 1.5 && backSound === 'running',
    'hidden, game time and sound stop; back, both go on from there',
    `game time +${running.toFixed(2)} s playing, +${hiddenMoves.toFixed(2)} s hidden (sound ${hiddenSound}), +${backMoves.toFixed(2)} s back (sound ${backSound})`);

  // The phone reclaims the GPU, then gives it back: the game draws again and goes on.
  await page.evaluate(() => {
    window.coptersLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.coptersLoseContext.loseContext();
  });
  await page.waitForTimeout(300);
  const lostMoves = await gameTimeMoves(page, 400);
  await page.evaluate(() => window.coptersLoseContext.restoreContext());
  await page.waitForTimeout(500);
  const restoredColours = (await settled(page)) && (await distinctColours(page));
  const restoredMoves = await gameTimeMoves(page);
  const top = (await canvasGrid(page)).slice(0, 6).flat();
  check(lostMoves === 0 && restoredMoves > 0.1 && restoredColours > 20 && share(top, isSky) > 0.5,
    'a lost WebGL context is restored: the game draws again and goes on',
    `game time +${lostMoves.toFixed(2)} s lost, +${restoredMoves.toFixed(2)} s restored, ${restoredColours} colours, ${Math.round(100 * share(top, isSky))}% sky`);
  const unexpected = errors.filter((e) => !/CONTEXT_LOST|context lost/i.test(e));
  check(unexpected.length === 0, 'no error on the console through hiding and a lost context', unexpected.join(' | '));
  await context.close();
}

// A phone on its side shows the portrait column and asks for it upright;
// under a notch the page's own bars keep clear of it (the game keeps its own
// interface clear, from the insets the window reads).
async function landscapeAndNotch(browser, url) {
  const { context, page } = await openPage(browser, url, { viewport: { width: 844, height: 390 } });
  await firstFrame(page);
  const box = await page.locator('#canvas').boundingBox();
  const turn = await page.locator('#turn').isVisible();
  check(Math.abs(box.width / box.height - 9 / 16) < 0.02 && turn, 'a phone on its side shows the portrait column and a note to turn it',
    `canvas ${Math.round(box.width)} x ${Math.round(box.height)}, note ${turn ? 'shown' : 'hidden'}`);
  await context.close();

  const upright = await openPage(browser, url);
  await firstFrame(upright.page);
  const cdp = await upright.context.newCDPSession(upright.page);
  const inset = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 44, bottom: 34, left: 0, right: 0 } }).then(() => true, () => false);
  if (inset) {
    await upright.page.waitForTimeout(300);
    const b = await upright.page.locator('#canvas').boundingBox();
    const bars = await upright.page.evaluate(() => ['banner', 'notice'].map((id) => getComputedStyle(document.getElementById(id))).map((c) => [parseFloat(c.paddingTop), parseFloat(c.paddingBottom)]));
    check(Math.round(b.y) === 0 && Math.round(b.height) === 640 && bars[0][0] >= 44 && bars[1][1] >= 34,
      'under a notch the picture fills the screen and the page\'s own bars keep clear of the insets',
      `canvas ${Math.round(b.y)} to ${Math.round(b.y + b.height)} of 640; banner top padding ${bars[0][0]} px, notice bottom padding ${bars[1][1]} px`);
  } else {
    console.log('     (this chromium cannot emulate safe-area insets; the notch check is skipped)');
  }
  await upright.context.close();
}

// Two tabs: the second says the game is open elsewhere and can take over; then only it plays.
async function twoTabs(browser, url) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const first = await openPage(browser, url, { context });
  await firstFrame(first.page);
  const second = await openPage(browser, url, { context });
  const message = second.page.locator('#message');
  await message.waitFor({ state: 'visible', timeout: WAIT_MS });
  const said = await message.textContent();
  const secondLoaded = await second.page.evaluate(() => Boolean(window.Module && Module._copters_game_time));
  check(/open in another tab/.test(said) && !secondLoaded, 'a second tab says the game is open in another tab and does not start it', said);
  await second.page.locator('#message button').click();
  await firstFrame(second.page);
  await first.page.locator('#message').waitFor({ state: 'visible', timeout: WAIT_MS });
  const firstSays = await first.page.locator('#message').textContent();
  const firstMoves = await gameTimeMoves(first.page);
  const secondMoves = await gameTimeMoves(second.page);
  check(/now open in another tab/.test(firstSays) && firstMoves === 0 && secondMoves > 0, 'taking over moves the game: the first tab stops and says so',
    `first: "${firstSays}", +${firstMoves.toFixed(2)} s; second +${secondMoves.toFixed(2)} s`);
  await context.close();
}

// A run shared as a link replays to the same last frame, touching no save.
// The bot plays the first level at triple speed (F11) to its result screen.
async function shareARun(browser, url) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: url });
  const run = await openPage(browser, `${url}?autoplay`, { context });
  await firstFrame(run.page);
  await settled(run.page);
  await run.page.keyboard.press('F11');
  // The window changes size on the way (a phone going fullscreen): the replay follows.
  await run.page.waitForTimeout(2000);
  await run.page.setViewportSize({ width: 360, height: 600 });
  const shareButton = run.page.locator('#share');
  // A level at triple speed; a loaded machine draws few frames a second.
  const shown = await shareButton.waitFor({ state: 'visible', timeout: 150000 }).then(() => true, () => false);
  check(shown, 'SHARE shows on the result screen', shown ? '' : 'no result screen within 150 s');
  if (!shown) {
    await context.close();
    return;
  }
  await shareButton.click();
  await run.page.waitForFunction(() => window.coptersShareLink !== undefined, null, { timeout: WAIT_MS });
  const link = await run.page.evaluate(() => window.coptersShareLink);
  const notice = await run.page.locator('#notice').textContent();
  const copied = await run.page.evaluate(() => navigator.clipboard.readText()).catch(() => '');
  check(copied === link && /copied/.test(notice), 'without a share sheet the link is copied', notice);
  // Stopped (as when another tab takes over), so the save stays as it is now.
  await run.page.evaluate(() => Module._copters_taken_over());
  const digest = await run.page.evaluate(() => window.coptersSharedDigest);
  const frames = await run.page.evaluate(() => Module._copters_game_frames());
  const saveBefore = await run.page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
  await run.page.close();
  check(typeof link === 'string' && /#run=/.test(link), 'a run makes a link', `${link ? link.length : 0} characters for ${frames} frames`);

  const replay = await openPage(browser, link, { context });
  const banner = await replay.page.locator('#banner').textContent({ timeout: WAIT_MS });
  await replay.page.waitForFunction(() => window.coptersReplayDigest !== undefined, null, { timeout: 60000 });
  const replayed = await replay.page.evaluate(() => window.coptersReplayDigest);
  const saveAfter = await replay.page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
  check(/watching a replay/.test(banner), 'the link plays back under a "watching a replay" banner', banner);
  check(replayed === digest, 'the replay ends on the run\'s last frame', `run ${digest}, replay ${replayed}`);
  check(saveAfter === saveBefore, 'watching a replay touches no save');
  check(replay.errors.length === 0, 'no error on the console while replaying', replay.errors.join(' | '));
  await replay.page.close();

  // The comparison has teeth: the same link with the steering left out ends elsewhere.
  const [, head, packed] = /^(.*#run=[^.]*)\.(.*)$/.exec(link);
  const runData = JSON.parse(zlib.inflateRawSync(Buffer.from(packed, 'base64url')).toString('utf8'));
  runData.input = runData.input.split('\n').filter((l) => !/ (move|drag) /.test(l)).join('\n');
  const unsteered = `${head}.${zlib.deflateRawSync(Buffer.from(JSON.stringify(runData))).toString('base64url')}`;
  const still = await openPage(browser, unsteered, { context });
  await still.page.waitForFunction(() => window.coptersReplayDigest !== undefined, null, { timeout: 60000 });
  const stillDigest = await still.page.evaluate(() => window.coptersReplayDigest);
  const stillBanner = await still.page.locator('#banner').textContent();
  check(stillDigest !== digest && /apart from the run/.test(stillBanner), 'a replay of that run without its steering ends elsewhere, and says so', `${stillDigest}: ${stillBanner}`);
  await still.page.close();

  const otherBuild = link.replace(/#run=[^.]*\./, '#run=otherbuild0.');
  const other = await openPage(browser, otherBuild, { context });
  const message = other.page.locator('#message');
  await message.waitFor({ state: 'visible', timeout: WAIT_MS });
  check(/another build/.test(await message.textContent()), 'a link from another build says so instead of playing', await message.textContent());
  await context.close();
}

async function main() {
  for (const f of ['index.html', 'copters.js', 'copters.wasm', 'copters.data']) {
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: build the web target first`);
  }
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('chromium is not installed (scripts/setup.sh web installs it)');
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const server = await serve(site, { rewrite: renameBuild });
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
    const appContext = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await installedAndOffline(browser, url, appContext);
    await appContext.close();
    await aPhonesLife(browser, url);
    await landscapeAndNotch(browser, url);
    await twoTabs(browser, url);
    await shareARun(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

const timer = setTimeout(() => {
  console.log('FAIL the browser test ran past its 9 minute bound');
  process.exit(1);
}, 540000);
try {
  await main();
} catch (e) {
  check(false, 'the browser test ran', e && e.message ? e.message : String(e));
}
clearTimeout(timer);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
