// The page in headless Debian chromium: its sizes, the load to the first picker drawn, and the
// game's time in a frame; then the installed page: the bytes of a first visit (Latin-only content and
// the demo), and a second visit from the service worker's cache to the first picker, against the
// desktop window's time to its first frame (xvfb-run, QEL_DESKTOP or build/release/app/qel) in the
// same run. Run after scripts/web:
//   node bench/web-page.mjs [--loads N] [--seconds S] [--visits N]
// Needs playwright-core (tests/web's node modules, which scripts/bootstrap installs).
import { statSync, readdirSync, mkdtempSync, cpSync, readFileSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../app/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const loads = option('--loads', 5);
const seconds = option('--seconds', 20);
const visits = option('--visits', 7);
const web = path.join(root, 'build/web');

let total = 0;
for (const name of readdirSync(web)) {
  const size = statSync(path.join(web, name)).size;
  if (/\.(wasm|data|js|html)$/.test(name)) {
    console.log(`size ${name}: ${(size / 1e6).toFixed(2)} MB`);
    if (/\.(wasm|data)$/.test(name)) total += size;
  }
}
console.log(`size wasm + data: ${(total / 1e6).toFixed(2)} MB (target at most 12 MB)`);

// Content with Latin text only: the demo without its Arabic and Chinese conversations and its emoji.
const work = mkdtempSync(path.join(tmpdir(), 'qel-web-bench-'));
const latin = path.join(work, 'latin');
cpSync(path.join(root, 'demo/content'), path.join(latin, 'content'), { recursive: true });
for (const name of readdirSync(path.join(latin, 'content'))) {
  const file = path.join(latin, 'content', name);
  writeFileSync(file, readFileSync(file, 'utf8').replace(/[^\x00-\x7f]/gu, 'x'));
}
// The bytes each request was answered with (the server's count, whatever the browser caches).
let served = 0;
const server = await serve({ '/': web, '/latin/': latin }, 0, async (req, res) => {
  const write = res.write.bind(res);
  res.write = (chunk, ...rest) => {
    served += chunk.length;
    return write(chunk, ...rest);
  };
  return false;
});
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.QEL_CHROMIUM || '/usr/bin/chromium',
  args: ['--enable-unsafe-swiftshader', '--disable-background-networking', '--no-first-run'],
});
try {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 540 } });
    const page = await context.newPage();
    await page.goto(`${base}/index.html?size=1200x540&seed=1`);
    await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null,
                               { timeout: 60_000 });
    times.push(await page.evaluate(() => globalThis.qelPage.pickerAt));
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`load to the first picker: median ${times[times.length >> 1].toFixed(0)} ms, ` +
              `best ${times[0].toFixed(0)} ms, worst ${times[times.length - 1].toFixed(0)} ms over ${loads} loads ` +
              '(target at most 1500 ms)');

  // A full-size game on its first picker, the cards floating: one game frame per frame the browser
  // draws (events, physics, routines, tweens, drawing), timed inside the page.
  const context = await browser.newContext({ viewport: { width: 2400, height: 1080 } });
  const page = await context.newPage();
  await page.goto(`${base}/index.html?size=2400x1080&seed=1`);
  await page.waitForTimeout(seconds * 1000);
  const frameUs = await page.evaluate(() => globalThis.qelPage.frameUs || []);
  await context.close();
  const ms = frameUs.slice(1).map((us) => us / 1000).sort((a, b) => a - b);
  if (ms.length === 0) console.log('frame: no frames reported');
  else console.log(`frame (2400x1080, first picker, mean of each 60): median ${ms[ms.length >> 1].toFixed(2)} ms, ` +
                   `worst ${ms[ms.length - 1].toFixed(2)} ms over ${ms.length * 60} frames (target at most 4 ms)`);

  // First visits: everything the page, its service worker and the fonts take from the network.
  for (const [label, query] of [['Latin-only content', `data=${encodeURIComponent(base + '/latin/')}&`], ['the demo', '']]) {
    const context = await browser.newContext({ viewport: { width: 1200, height: 540 } });
    const page = await context.newPage();
    served = 0;
    await page.goto(`${base}/index.html?${query}size=1200x540&seed=1`);
    await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null,
                               { timeout: 120_000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1000);
    const fonts = await page.evaluate(() => globalThis.qelPage.fonts);
    console.log(`first visit, ${label}: ${(served / 1e6).toFixed(2)} MB (fonts: ${fonts.join(' ') || 'none'})`);
    await context.close();
  }

  // Second visits, from the service worker's cache, against the desktop window in the same run.
  const installed = await browser.newContext({ viewport: { width: 1200, height: 540 } });
  const first = await installed.newPage();
  await first.goto(`${base}/index.html?size=1200x540&seed=1`);
  await first.evaluate(() => navigator.serviceWorker.ready);
  await first.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null, { timeout: 120_000 });
  await first.close();
  const again = [];
  for (let i = 0; i < visits; i++) {
    const page = await installed.newPage();
    served = 0;
    await page.goto(`${base}/index.html?size=1200x540&seed=1`);
    await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null, { timeout: 60_000 });
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    if (!controlled) throw new Error('the second visit was not served by the service worker');
    again.push(await page.evaluate(() => globalThis.qelPage.pickerAt));
    await page.close();
  }
  await installed.close();
  again.sort((a, b) => a - b);
  const pageMs = again[again.length >> 1];
  console.log(`second visit (service worker) to the first picker: median ${pageMs.toFixed(0)} ms, best ` +
              `${again[0].toFixed(0)} ms, worst ${again[again.length - 1].toFixed(0)} ms over ${visits} visits ` +
              `(${(served / 1e3).toFixed(1)} kB from the network in the last)`);

  const qel = process.env.QEL_DESKTOP || path.join(root, 'build/release/app/qel');
  if (!existsSync(qel)) {
    console.log(`desktop window: ${qel} is not built (cmake --preset release && cmake --build --preset release)`);
  } else {
    // One virtual display for every run; each run from its own start to its first frame's screenshot.
    const data = path.join(work, 'demo');
    cpSync(path.join(root, 'demo/content'), path.join(data, 'content'), { recursive: true });
    cpSync(path.join(root, 'demo/images'), path.join(data, 'images'), { recursive: true });
    const script = `for i in $(seq ${visits}); do rm -f "$2/shot.png"; s=$(date +%s.%N); ` +
                   `"$1" --frames 1 --size 1200x540 --seed 1 --data "$2" --screenshot "$2/shot.png" >/dev/null 2>&1 || exit 1; ` +
                   `echo "$s $(stat -c %.9Y "$2/shot.png")"; done`;
    const out = execFileSync('xvfb-run', ['-a', 'sh', '-c', script, 'sh', qel, data],
                             { env: { ...process.env, ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'x11' },
                               encoding: 'utf8' });
    const desk = out.trim().split('\n').map((line) => {
      const [start, shot] = line.split(' ').map(Number);
      return (shot - start) * 1000;
    }).sort((a, b) => a - b);
    const deskMs = desk[desk.length >> 1];
    console.log(`desktop window (xvfb-run) to its first frame: median ${deskMs.toFixed(0)} ms, best ${desk[0].toFixed(0)} ms ` +
                `over ${desk.length} runs; the page's second visit is ${(pageMs / deskMs).toFixed(2)}x (target at most 2x)`);
  }
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
