// Frame times of the web page in the busiest moment the game has: the last
// layout with the bot playing it (a full squad firing at the last waves), in
// Debian's chromium with the CPU slowed as a slow phone's would be.
//
//   node web/frame_times.mjs build/web/site [--profile] [RATE...]     (default rates: 1 4)
//
// --profile also records the browser's CPU profile for ten seconds of the
// level's second half and prints where the page's thread spent its time.
// Prints, per rate, the median and 95th percentile of the time between
// animation frames and of the game's own work in each frame, over the whole
// level and over its last 30% (by game time). A measurement, not a test: the
// software GL of a headless browser is slow itself, so compare rates and
// builds on one machine in one sitting.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './static_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, 'node_modules', 'playwright-core', 'index.mjs'));
const site = path.resolve(process.argv[2] || path.join(here, '..', 'build', 'web', 'site'));
const profile = process.argv.includes('--profile');
const rates = process.argv.slice(3).map(Number).filter((r) => r >= 1);
if (rates.length === 0) rates.push(1, 4);
const LEVEL_LIMIT_MS = 300000;

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/?autoplay`;

const quantile = (values, q) => {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const figures = (values) => `median ${quantile(values, 0.5).toFixed(1)} ms, p95 ${quantile(values, 0.95).toFixed(1)} ms (${values.length} frames)`;

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath, args, headless: true });
try {
  for (const rate of rates) {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    // The last layout (index 9, level 10) with money for the bot's upgrades.
    await context.addInitScript(() => {
      localStorage.setItem('copters/settings/Level', 'i:9');
      localStorage.setItem('copters/settings/LevelPassed', 'i:10');
      localStorage.setItem('copters/settings/Money', 'i:1000000');
    });
    const page = await context.newPage();
    let started = false;
    let ended = '';
    page.on('console', (m) => {
      const t = m.text();
      if (/"event":"level_start"/.test(t)) started = true;
      if (/"event":"level_end"/.test(t) && started) ended = t;
      if (/^bot: /.test(t)) console.log(`     ${t}`);
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(url);
    await page.waitForFunction(() => window.coptersFirstFrameMs !== undefined, null, { timeout: 60000 * rate });
    await page.evaluate(() => {
      Module.coptersFrameTimes = [];
      window.coptersRaf = [];
      const loop = (t) => {
        window.coptersRaf.push([t, Module._copters_game_time()]);
        requestAnimationFrame(loop);
      };
      requestAnimationFrame(loop);
    });
    const deadline = Date.now() + LEVEL_LIMIT_MS;
    let selfTimes = null;
    if (profile) {
      // Into the level's second half (about 25 s of game time), then ten seconds of samples.
      while (!ended && Date.now() < deadline && (await page.evaluate(() => Module._copters_game_time())) < 25) await page.waitForTimeout(500);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
      await cdp.send('Profiler.start');
      await page.waitForTimeout(10000);
      const { profile: p } = await cdp.send('Profiler.stop');
      selfTimes = new Map();
      const byId = new Map(p.nodes.map((n) => [n.id, n]));
      const dt = p.timeDeltas;
      p.samples.forEach((id, i) => {
        const f = byId.get(id).callFrame;
        const name = `${f.functionName || '(anonymous)'} ${f.url ? path.basename(f.url) : ''}`.trim();
        selfTimes.set(name, (selfTimes.get(name) || 0) + (dt[i] || 0) / 1000);
      });
    }
    while (!ended && Date.now() < deadline) await page.waitForTimeout(500);
    const { raf, work, size } = await page.evaluate(() => ({
      raf: window.coptersRaf, work: Module.coptersFrameTimes,
      size: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    }));
    // Game time of the level's start and end, as the frames saw it.
    const level = work.filter(([, g]) => g > 0);
    const t0 = level.length ? level[0][1] : 0;
    const t1 = level.length ? level[level.length - 1][1] : 0;
    const lastPart = t0 + 0.7 * (t1 - t0);
    const deltas = raf.slice(1).map(([t, g], i) => [t - raf[i][0], g]);
    console.log(`CPU ${rate}x, canvas ${size[0]} x ${size[1]}${ended ? '' : ' (the level did not end in time)'}:`);
    console.log(`  frame interval, whole level: ${figures(deltas.map(([d]) => d))}`);
    console.log(`  frame interval, last 30%:    ${figures(deltas.filter(([, g]) => g >= lastPart).map(([d]) => d))}`);
    console.log(`  game's work, whole level:    ${figures(work.map(([ms]) => ms))}`);
    console.log(`  game's work, last 30%:       ${figures(work.filter(([, g]) => g >= lastPart).map(([ms]) => ms))}`);
    if (selfTimes) {
      const total = [...selfTimes.values()].reduce((a, b) => a + b, 0);
      console.log(`  where the page's thread went (self time of ${(total / 1000).toFixed(1)} s sampled):`);
      for (const [name, ms] of [...selfTimes].sort((a, b) => b[1] - a[1]).slice(0, 20))
        console.log(`    ${(100 * ms / total).toFixed(1).padStart(5)}%  ${name}`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
