// The page in headless Debian chromium: its sizes, the load to the first picker drawn, and the
// game's time in a frame. Run after scripts/web:
//   node bench/web-page.mjs [--loads N] [--seconds S]
// Needs playwright-core (tests/web's node modules, which scripts/bootstrap installs).
import { statSync, readdirSync } from 'node:fs';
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

const server = await serve({ '/': web }, 0);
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
} finally {
  await browser.close();
  server.close();
}
