// Where the web page's start goes, from the navigation to the game scene:
// the page's own marks (the program's main entered, the game started, the
// drawing set up, the first frame) and the frame that loads the game scene,
// over several fresh loads in Debian's headless chromium.
//
//   node web/start_times.mjs build/web/site [RUNS] [--returning]     (default 7 runs)
//
// Each run is a first visit (a fresh browser profile: nothing cached), or
// with --returning a visit after one that played a few seconds (the page's
// files in the offline cache and the browser's compiled code kept with them).
// Prints each run's marks and the median of each stretch. A measurement, not
// a test: compare builds on one machine in one sitting.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, 'node_modules', 'playwright-core', 'index.mjs'));
const site = path.resolve(process.argv[2] || path.join(here, '..', 'build', 'web', 'site'));
const runs = Number(process.argv[3]) || 7;
const returning = process.argv.includes('--returning');

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath, args, headless: true });
const stretches = {};
const note = (name, ms) => (stretches[name] ||= []).push(ms);
try {
  const newContext = async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    // Every frame's own time from the first on, so the one that loads the game scene shows.
    await context.addInitScript(() => {
      window.Module = undefined;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        set(m) {
          m.coptersFrameTimes = [];
          Object.defineProperty(window, 'Module', { value: m, writable: true, configurable: true });
        },
      });
    });
    return context;
  };
  let shared = null;
  if (returning) {
    shared = await newContext();
    const first = await shared.newPage();
    await first.goto(url);
    await first.waitForFunction(() => navigator.serviceWorker.controller !== null && Module._copters_game_time() > 3, null, { timeout: 60000 });
    await first.close();
  }
  for (let run = 0; run < runs; run++) {
    const context = shared || (await newContext());
    const page = await context.newPage();
    let marks = null;
    page.on('console', (m) => {
      const t = /^copters: main at (\d+) ms, game started at (\d+) ms, drawing set up at (\d+) ms, first frame at (\d+) ms/.exec(m.text());
      if (t) marks = t.slice(1).map(Number);
    });
    await page.goto(url);
    await page.waitForFunction(() => window.coptersFirstFrameMs !== undefined, null, { timeout: 60000 });
    // The loading screen holds for 0.4 s of game time; then one frame loads the game scene.
    await page.waitForFunction(() => Module.coptersFrameTimes.some(([, t]) => t > 0.6), null, { timeout: 60000 });
    const frames = await page.evaluate(() => Module.coptersFrameTimes);
    const nav = await page.evaluate(() => {
      const n = performance.getEntriesByType('navigation')[0];
      const r = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(name));
      const f = (e) => (e ? [Math.round(e.startTime), Math.round(e.responseEnd)] : null);
      return { domContentLoaded: Math.round(n.domContentLoadedEventEnd), js: f(r('copters.js')), wasm: f(r('copters.wasm')), data: f(r('copters.data')) };
    });
    for (let i = 0; i < 20 && !marks; i++) await page.waitForTimeout(50);
    if (!marks) throw new Error('the page printed no start marks');
    const [main, started, drawing, first] = marks;
    // The longest frame of the first second of game time is the one that built the game scene.
    const sceneFrame = frames.filter(([, t]) => t < 1).reduce((a, b) => (b[0] > a[0] ? b : a), [0, 0]);
    note('navigation to main (download, compile, instantiate, content mounted)', main);
    note('main to the game started (content, font, stores, loading scene)', started - main);
    note('the game started to drawing set up (WebGL context, programs)', drawing - started);
    note('drawing set up to the first frame drawn', first - drawing);
    note('the frame that loads the game scene', sceneFrame[0]);
    console.log(`run ${run + 1}: main ${main} ms, started +${started - main}, drawing +${drawing - started}, first frame +${first - drawing}` +
      ` (at ${first} ms); game scene frame ${sceneFrame[0].toFixed(1)} ms; files js ${nav.js}, wasm ${nav.wasm}, data ${nav.data}`);
    if (shared) await page.close();
    else await context.close();
  }
  console.log(`medians of ${runs} runs:`);
  for (const [name, values] of Object.entries(stretches)) console.log(`  ${median(values).toFixed(1).padStart(7)} ms  ${name}`);
} finally {
  await browser.close();
  server.close();
}
