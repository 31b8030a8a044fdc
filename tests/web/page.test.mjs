// The page in headless Debian chromium: it plays demo conversations by itself with the same host
// messages as the desktop shell, draws the first picker as the desktop's software renderer does,
// and shows a data folder's pictures from IndexedDB when the network is cut.
// Needs build/web/ (scripts/web) and the desktop shell (QEL_BIN, default build/dev/app/qel).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, cpSync, readFileSync, writeFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';
import { differingShare } from './canvas.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const qel = process.env.QEL_BIN || path.join(root, 'build/dev/app/qel');
const browserPath = process.env.QEL_CHROMIUM || '/usr/bin/chromium';
const width = 1200;
const height = 540;
const seed = 7;
const pageTimeout = 240_000;

let server;
let base;
let browser;
let work;
let pictureRequests = 0;
let networkCut = false;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'qel-web-test-'));
  // A data folder served over HTTP: the demo's content with its pictures on this server.
  const data = path.join(work, 'served');
  cpSync(path.join(root, 'demo/content'), path.join(data, 'content'), { recursive: true });
  server = await serve(
    { '/': path.join(root, 'build/web'), '/served/': data, '/pictures/': path.join(root, 'demo/pictures') },
    0,
    async (req, res) => {
      const cut = req.url.startsWith('/pictures/') || req.url.startsWith('/served/');
      if (req.url.startsWith('/pictures/')) pictureRequests++;
      if (networkCut && cut) {
        req.socket.destroy();
        return true;
      }
      return false;
    });
  base = `http://127.0.0.1:${server.address().port}`;
  for (const name of readdirSync(path.join(data, 'content'))) {
    const file = path.join(data, 'content', name);
    writeFileSync(file, readFileSync(file, 'utf8').replaceAll('https://pictures.example.org/', `${base}/pictures/`));
  }
  const args = ['--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
  browser = await chromium.launch({ executablePath: browserPath, args });
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (work) rmSync(work, { recursive: true, force: true });
});

// Opens the page with `query`; resolves with its host messages once it says it has exited.
async function play(context, query) {
  const page = await context.newPage();
  const messages = [];
  const errors = [];
  let resolveExit;
  const exited = new Promise((resolve) => (resolveExit = resolve));
  page.on('console', (message) => {
    const text = message.text();
    if (text.startsWith('qel-host: ')) messages.push(text.slice('qel-host: '.length));
    const exit = /^qel-page: exit (\d+)/.exec(text);
    if (exit) resolveExit(Number(exit[1]));
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${base}/index.html?${query}`);
  let timer;
  const status = await Promise.race([
    exited,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`no exit within ${pageTimeout} ms: ${errors}`)), pageTimeout);
    }),
  ]).finally(() => clearTimeout(timer));
  return { page, messages, status, errors };
}

async function desktop(args) {
  const data = mkdtempSync(path.join(work, 'data-'));
  cpSync(path.join(root, 'demo/content'), path.join(data, 'content'), { recursive: true });
  cpSync(path.join(root, 'demo/images'), path.join(data, 'images'), { recursive: true });
  const messages = path.join(data, 'messages.txt');
  await promisify(execFile)(qel, ['--headless', '--data', data, '--size', `${width}x${height}`, '--messages', messages,
                                  ...args], { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy',
                                                      ALSOFT_DRIVERS: 'null' }, timeout: pageTimeout });
  return readFileSync(messages, 'utf8').split('\n').filter((line) => line !== '');
}

for (const input of ['drag', 'keys']) {
  test(`two demo conversations by autoplay (${input}): the host messages of the desktop shell`, { timeout: 2 * pageTimeout }, async () => {
    const expected = await desktop(['--autoplay', '2', '--seed', String(seed), '--autoplay-input', input]);
    const context = await browser.newContext({ viewport: { width, height } });
    const { messages, status, errors } = await play(context, `autoplay=2&seed=${seed}&input=${input}&size=${width}x${height}`);
    await context.close();
    assert.deepEqual(errors, []);
    assert.equal(status, 0);
    assert.ok(expected.length > 10, `the desktop shell sent only ${expected.length} messages`);
    assert.deepEqual(messages, expected);
  });
}

test('keys pressed in the page reach the game: Tab and Enter press settings, which hands back to the host', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => {
    if (message.text().startsWith('qel-host: ')) messages.push(JSON.parse(message.text().slice(10)));
  });
  // A frame count puts the game on the simulated clock, as for the shell's --frames.
  await page.goto(`${base}/index.html?frames=100000&seed=${seed}&size=${width}x${height}`);
  await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null, { timeout: 60_000 });
  await page.locator('#canvas').focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  // The focus starts on the top-level picker's settings button.
  const home = () => messages.some((m) => m.Action === 'Home');
  for (let i = 0; i < 100 && !home(); i++) await page.waitForTimeout(100);
  await context.close();
  assert.deepEqual(messages, [{ Action: 'Start' }, { Action: 'Home' }]);
});

test('the first picker looks as the desktop software renderer draws it', { timeout: pageTimeout }, async () => {
  const frames = 90;
  const shot = path.join(work, 'picker.png');
  await desktop(['--frames', String(frames), '--seed', String(seed), '--screenshot', shot]);
  const context = await browser.newContext({ viewport: { width, height } });
  const { page, status } = await play(context, `frames=${frames}&seed=${seed}&size=${width}x${height}`);
  assert.equal(status, 0);
  await page.locator('#canvas').screenshot({ path: path.join(root, 'build/web-picker.png') });
  // Antialiasing and the text's rasteriser differ between WebGL and the software renderer.
  const share = await differingShare(page, readFileSync(shot), 48);
  await context.close();
  assert.ok(share < 0.05, `${(share * 100).toFixed(2)} % of the pixels differ`);
});

test('a second visit with the network cut shows the pictures kept in IndexedDB', { timeout: 2 * pageTimeout }, async () => {
  const frames = 90;
  const context = await browser.newContext({ viewport: { width, height } });
  const query = `data=${encodeURIComponent(base + '/served/')}&frames=${frames}&seed=${seed}&size=${width}x${height}`;
  const first = await play(context, query);
  assert.equal(first.status, 0);
  assert.ok(pictureRequests > 0, 'the first visit fetched no pictures');
  // The page keeps the folder every two seconds: wait for it to say so.
  await first.page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.kept > 0, null, { timeout: 30_000 });
  const firstShot = await first.page.locator('#canvas').screenshot();
  await first.page.close();

  networkCut = true;
  pictureRequests = 0;
  const second = await play(context, query);
  networkCut = false;
  assert.equal(second.status, 0);
  assert.equal(pictureRequests, 0);
  const share = await differingShare(second.page, firstShot, 8);
  await context.close();
  assert.ok(share < 0.01, `${(share * 100).toFixed(2)} % of the pixels differ from the first visit`);
});

// A browser that starts a page's sound only after a gesture, as browsers do by default: an autoplay
// run (no gesture) never makes the browser refuse an audio context, a click starts the sound once,
// and a font the page lacks is never a notice on the child's screen. The page is watched through its
// console only: a script run in the page would count as a gesture.
test('sound waits for the first gesture, and missing fonts are no notice', { timeout: 2 * pageTimeout }, async () => {
  const strict = await chromium.launch({ executablePath: browserPath, args: ['--enable-unsafe-swiftshader'] });
  try {
    const context = await strict.newContext({ viewport: { width, height } });
    const watch = async (query) => {
      const page = await context.newPage();
      const lines = [];
      const waiters = [];
      page.on('console', (message) => {
        lines.push(message.text());
        for (const w of waiters.filter((w) => w.pattern.test(message.text()))) w.resolve(message.text());
      });
      await page.goto(`${base}/index.html?${query}`);
      const until = (pattern) => lines.find((line) => pattern.test(line)) ??
        new Promise((resolve, reject) => {
          waiters.push({ pattern, resolve });
          setTimeout(() => reject(new Error(`no ${pattern} within ${pageTimeout} ms`)), pageTimeout).unref();
        });
      return { page, lines, until };
    };
    const refused = (lines) => lines.filter((line) => /AudioContext/.test(line));

    const autoplay = await watch(`autoplay=1&seed=${seed}&size=${width}x${height}`);
    assert.equal(await autoplay.until(/^qel-page: exit/), 'qel-page: exit 0');
    assert.deepEqual(refused(autoplay.lines), []);
    assert.deepEqual(autoplay.lines.filter((line) => /content problem/.test(line)), []);
    assert.deepEqual(autoplay.lines.filter((line) => /sound started/.test(line)), []);

    const player = await watch(`seed=${seed}&size=${width}x${height}`);
    await player.until(/^qel-page: first picker/);
    assert.deepEqual(player.lines.filter((line) => /sound started/.test(line)), []);
    await player.page.mouse.click(width / 2, height / 2);
    await player.until(/^qel-page: sound started/);
    assert.deepEqual(refused(player.lines), []);
    await context.close();
  } finally {
    await strict.close();
  }
});

// The game's size is the page's in device pixels, and so is the canvas's: on a screen of two device
// pixels a CSS pixel the canvas holds the game's pixels, not four times as many.
for (const ratio of [1, 2]) {
  test(`a resize of the page lays the game out again at the new size and says so with layout (pixel ratio ${ratio})`, { timeout: pageTimeout }, async () => {
    const context = await browser.newContext({ viewport: { width: 1024 / ratio, height: 768 / ratio }, deviceScaleFactor: ratio });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(`${base}/index.html?frames=100000&seed=${seed}`);
    await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null, { timeout: 60_000 });
    const layouts = () => page.evaluate(() => globalThis.qelPage.layouts || []);
    const canvas = () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return `${c.width}x${c.height}`;
    });
    assert.deepEqual(await layouts(), ['1024x768']);
    assert.equal(await canvas(), '1024x768');
    for (const [w, h] of [[768, 1024], [1024, 768]]) {
      await page.setViewportSize({ width: w / ratio, height: h / ratio });
      await page.waitForFunction((size) => (globalThis.qelPage.layouts || []).at(-1) === size, `${w}x${h}`, { timeout: 30_000 });
      assert.equal(await canvas(), `${w}x${h}`);
      await page.waitForTimeout(500);
      if (ratio === 1) await page.locator('#canvas').screenshot({ path: path.join(root, `build/web-layout-${w}x${h}.png`) });
    }
    assert.deepEqual(await layouts(), ['1024x768', '768x1024', '1024x768']);
    await context.close();
    assert.deepEqual(errors, []);
  });
}

// A tablet turned to portrait and back while autoplay plays a conversation: the game lays itself out
// at each turn, the conversation still ends, and no floating card is left off the screen (the cards'
// screen rectangles as the game holds them; a card in a slot goes with its slot, and a sentence sent
// drives off the screen).
test('a tablet turned to portrait and back in the middle of a conversation: it still ends, every card on the screen', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true });
  // Autoplay runs the game ahead of the browser and ends a conversation in about a second: the page's
  // frames are held once the conversation has cards afloat, and let through one for each turn,
  // so that both turns come in its middle (the waits below poll on a timer, not on frames).
  await context.addInitScript(() => {
    const frame = globalThis.requestAnimationFrame.bind(globalThis);
    const gate = (globalThis.qelFrames = { held: false, seen: false, allowed: 0, ran: 0 });
    globalThis.requestAnimationFrame = (callback) => frame(function run(time) {
      if (!gate.seen && globalThis.qelPage && globalThis.qelPage.playing &&
          globalThis.Module.ccall('qel_cards_on_screen', 'string', [], []).includes('floating')) gate.seen = gate.held = true;
      if (gate.held && gate.allowed <= 0) return frame(run);
      if (gate.held) gate.allowed--;
      gate.ran++;
      callback(time);
    });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`${base}/index.html?autoplay=1&seed=${seed}`);
  // The floating cards that lie off a w x h screen, as "x y w h floating".
  const offScreen = (w, h) => page.evaluate(({ w, h }) => {
    const lines = globalThis.Module.ccall('qel_cards_on_screen', 'string', [], []).split('\n').filter((l) => l);
    const off = lines.filter((line) => {
      const [x, y, cw, ch] = line.split(' ').slice(0, 4).map(Number);
      return line.endsWith('floating') && (x < 0 || y < 0 || x + cw > w || y + ch > h);
    });
    return { cards: lines.length, off };
  }, { w, h });
  await page.waitForFunction(() => globalThis.qelFrames.held, null, { timeout: 120_000, polling: 50 });
  const turns = [];
  for (const [w, h] of [[768, 1024], [1024, 768]]) {
    await page.setViewportSize({ width: w, height: h });
    // Frames one at a time, up to the one that takes the new size and lays the game out for it.
    await page.waitForFunction((size) => {
      const gate = globalThis.qelFrames;
      if (gate.allowed > 0) return false;
      if ((globalThis.qelPage.layouts || []).at(-1) === size) return true;
      gate.allowed = 1;
      return false;
    }, `${w}x${h}`, { timeout: 30_000, polling: 50 });
    turns.push({ size: `${w}x${h}`, playing: await page.evaluate(() => globalThis.qelPage.playing), ...(await offScreen(w, h)) });
  }
  await page.evaluate(() => (globalThis.qelFrames.held = false));
  await page.waitForFunction(() => globalThis.qelPage.exitStatus !== undefined, null, { timeout: pageTimeout - 30_000, polling: 50 });
  const status = await page.evaluate(() => globalThis.qelPage.exitStatus);
  const atExit = await offScreen(1024, 768);
  const layouts = await page.evaluate(() => globalThis.qelPage.layouts);
  await context.close();
  assert.deepEqual(errors, []);
  assert.equal(status, 0);
  assert.deepEqual(layouts, ['1024x768', '768x1024', '1024x768']);
  for (const turn of turns) {
    assert.ok(turn.playing, `the conversation had ended before the turn to ${turn.size}`);
    assert.ok(turn.cards > 0, `no card in play at ${turn.size}`);
    assert.deepEqual(turn.off, [], `cards off the ${turn.size} screen`);
  }
  assert.deepEqual(atExit.off, []);
});
