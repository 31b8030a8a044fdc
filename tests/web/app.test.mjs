// The page as an app on a tablet, in headless Debian chromium: installable from any path, started and
// played with the network cut, every script drawn with Debian's Noto fonts, the demo's logs kept
// across visits, touch driving the game with one finger, speech in the content's language, and a
// loading bar from the first byte. Needs build/web/ (scripts/web) and the desktop shell (QEL_BIN).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, cpSync, readFileSync, writeFileSync, rmSync, readdirSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';
import { differingShare } from './canvas.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const qel = process.env.QEL_BIN || path.join(root, 'build/dev/app/qel');
const browserPath = process.env.QEL_CHROMIUM || '/usr/bin/chromium';
const seed = 7;
const pageTimeout = 240_000;
// Served below a path of its own: the manifest's start_url and scope, and the service worker, are
// relative to the page.
const app = '/apps/qel/';

let server;
let base;
let browser;
let work;
let wasmDelay = 0;

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'qel-web-app-'));
  // A data folder in the scripts the fonts must cover: the topics' names (drawn on the pickers).
  const scripts = path.join(work, 'scripts');
  cpSync(path.join(root, 'demo/content'), path.join(scripts, 'content'), { recursive: true });
  const topicsFile = path.join(scripts, 'content/topicsandconvs.json');
  const names = { Food: 'طعام', Animals: 'חיות', Weather: 'मौसम', Feelings: 'ความรู้สึก', Play: 'あそび',
                  Family: '가족', Clothes: '衣服' };
  const topics = JSON.parse(readFileSync(topicsFile, 'utf8'));
  for (const topic of topics) if (names[topic.name]) topic.name = names[topic.name];
  writeFileSync(topicsFile, JSON.stringify(topics));
  // A data folder whose settings name a voice, a rate and a pitch.
  const voiced = path.join(work, 'voiced');
  cpSync(path.join(root, 'demo/content'), path.join(voiced, 'content'), { recursive: true });
  writeFileSync(path.join(voiced, 'settings.json'), JSON.stringify({ voice: 'de', rate: 350, pitch: 75 }));

  // A copy of the page that a test gives a new version, the fonts served from the build.
  const versioned = path.join(work, 'versioned');
  const web = path.join(root, 'build/web');
  for (const name of readdirSync(web)) {
    if (/^(index\.|shell\.js|sw\.js|manifest\.webmanifest)/.test(name)) cpSync(path.join(web, name), path.join(versioned, name));
  }
  cpSync(path.join(web, 'icons'), path.join(versioned, 'icons'), { recursive: true });

  server = await serve({ [app]: web, '/scripts/': scripts, '/voiced/': voiced, '/v/': versioned,
                         '/v/fonts/': path.join(web, 'fonts') }, 0,
    async (req) => {
      if (wasmDelay && req.url.endsWith('/index.wasm')) await new Promise((r) => setTimeout(r, wasmDelay));
      return false;
    });
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (work) rmSync(work, { recursive: true, force: true });
});

// Opens the page with `query` and collects what it says; `until` is 'picker' or 'exit'.
async function open(context, query, until = 'exit', page = null, at = app) {
  page = page || (await context.newPage());
  const seen = { page, messages: [], console: [], errors: [] };
  page.on('console', (message) => {
    const text = message.text();
    seen.console.push(text);
    if (text.startsWith('qel-host: ')) seen.messages.push(JSON.parse(text.slice('qel-host: '.length)));
  });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  await page.goto(`${base}${at}index.html?${query}`);
  const done = until === 'exit' ? 'qelPage.exitStatus !== undefined' : 'qelPage.pickerAt !== undefined';
  await page.waitForFunction(`globalThis.qelPage && ${done}`, null, { timeout: pageTimeout });
  seen.status = await page.evaluate(() => globalThis.qelPage.exitStatus);
  return seen;
}

// A context in which the page's service worker has installed and controls it.
async function installed(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
  const { page } = await open(context, `frames=60&seed=${seed}`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30_000 });
  return { context, page };
}

function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('installable from any path: the manifest, its icons, and the service worker controlling the page', { timeout: pageTimeout }, async () => {
  const { context, page } = await installed();
  const manifestUrl = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  assert.equal(manifestUrl, `${base}${app}manifest.webmanifest`);
  const manifest = await (await fetch(manifestUrl)).json();
  assert.equal(manifest.display, 'fullscreen');
  assert.deepEqual(manifest.display_override, ['fullscreen', 'standalone']);
  assert.ok(manifest.name && manifest.short_name && manifest.short_name.length <= 12);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  // Relative, so the page can be served from any path.
  for (const field of ['start_url', 'scope']) assert.equal(new URL(manifest[field], manifestUrl).href, `${base}${app}`);
  const icons = [];
  for (const icon of manifest.icons) {
    const bytes = Buffer.from(await (await fetch(new URL(icon.src, manifestUrl))).arrayBuffer());
    assert.equal(pngSize(bytes), icon.sizes, icon.src);
    icons.push(`${icon.sizes} ${icon.purpose}`);
  }
  assert.deepEqual(icons.sort(), ['192x192 any', '512x512 any', '512x512 maskable']);
  // The start URL (the folder itself) is the page, from the service worker.
  await page.goto(`${base}${app}`);
  const state = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return { controlled: navigator.serviceWorker.controller !== null, scope: registration.scope,
             isolated: crossOriginIsolated };
  });
  await context.close();
  assert.deepEqual(state, { controlled: true, scope: `${base}${app}`, isolated: true });
});

test('with the network cut, the installed page starts and plays a conversation, fonts and all', { timeout: 2 * pageTimeout }, async () => {
  const { context, page } = await installed();
  const wanted = await page.evaluate(() => globalThis.qelPage.fonts);
  await page.close();
  await context.setOffline(true);
  const offline = await open(context, `autoplay=1&seed=${seed}&size=1024x768`);
  await context.close();
  assert.deepEqual(offline.errors, []);
  assert.equal(offline.status, 0);
  assert.equal(offline.messages[0].Action, 'Start');
  assert.ok(offline.messages.some((m) => m.Action === 'Speak'), 'nothing was spoken');
  // The demo has Arabic, Chinese and emoji: their fonts came from the worker's cache.
  assert.ok(wanted.includes('NotoSansCJK-Regular.ttc') && wanted.includes('NotoSansArabic-Regular.ttf') &&
            wanted.includes('NotoColorEmoji.ttf'), `fonts: ${wanted}`);
  assert.deepEqual(offline.console.filter((t) => /cannot be fetched|no font has/.test(t)), []);
});

// The desktop shell, headless, on the demo's copy in `data`.
async function desktopShot(args, shot) {
  const data = mkdtempSync(path.join(work, 'data-'));
  cpSync(path.join(root, 'demo/content'), path.join(data, 'content'), { recursive: true });
  cpSync(path.join(root, 'demo/images'), path.join(data, 'images'), { recursive: true });
  await promisify(execFile)(qel, ['--headless', '--data', data, '--screenshot', shot, ...args], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' },
    timeout: pageTimeout,
  });
  return readFileSync(shot);
}

for (const conversation of ['中文 1', 'العربية 1']) {
  test(`the demo's ${conversation}: no missing glyph, and drawn as the desktop with Noto fonts draws it`, { timeout: pageTimeout }, async () => {
    const frames = 150;
    const size = '1024x768';
    const expected = await desktopShot(['--frames', String(frames), '--seed', String(seed), '--size', size,
                                        '--conversation', conversation], path.join(work, 'conversation.png'));
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const seen = await open(context, `conversation=${encodeURIComponent(conversation)}&frames=${frames}&seed=${seed}&size=${size}`);
    const share = await differingShare(seen.page, expected, 48);
    await context.close();
    assert.equal(seen.status, 0);
    assert.deepEqual(seen.console.filter((t) => /no font has|cannot be fetched/.test(t)), []);
    assert.ok(share < 0.05, `${(share * 100).toFixed(2)} % of the pixels differ from the desktop's`);
  });
}

test('content in Arabic, Hebrew, Devanagari, Thai, Chinese, Japanese and Korean: each script gets its font, none is missing', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const seen = await open(context, `data=${encodeURIComponent(base + '/scripts/')}&frames=90&seed=${seed}&size=1024x768`);
  const fonts = await seen.page.evaluate(() => globalThis.qelPage.fonts);
  await context.close();
  assert.equal(seen.status, 0);
  for (const font of ['NotoSansArabic-Regular.ttf', 'NotoSansHebrew-Regular.ttf', 'NotoSansDevanagari-Regular.ttf',
                      'NotoSansThai-Regular.ttf', 'NotoSansCJK-Regular.ttc']) {
    assert.ok(fonts.includes(font), `${font} not fetched: ${fonts}`);
  }
  assert.deepEqual(seen.console.filter((t) => /no font has|cannot be fetched/.test(t)), []);
});

// The files IndexedDB keeps for the page's data folder: path -> size.
function keptFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/web-data');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const files = {};
      const cursor = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return resolve(files);
        if (c.value.contents) files[c.key] = c.value.contents.length;
        c.continue();
      };
    };
  }));
}

test("the demo's session logs are kept across visits, each visit adding to them", { timeout: 3 * pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const logSizes = async (seen) => {
    // Written back within two seconds of the log's change.
    const before = await seen.page.evaluate(() => globalThis.qelPage.kept || 0);
    await seen.page.waitForFunction((n) => globalThis.qelPage.kept > n, before, { timeout: 30_000 });
    const files = await keptFiles(seen.page);
    return Object.entries(files).filter(([name]) => /\/logs\/.+\.jsonl$/.test(name));
  };
  const first = await open(context, `autoplay=1&seed=${seed}&size=1024x768`);
  assert.equal(first.status, 0);
  const firstLogs = await logSizes(first);
  await first.page.close();
  const second = await open(context, `autoplay=1&seed=${seed + 1}&size=1024x768`);
  assert.equal(second.status, 0);
  const secondLogs = await logSizes(second);
  const persisted = await second.page.evaluate(() => globalThis.qelPage.persisted);
  await context.close();
  assert.equal(firstLogs.length, 1, `logs: ${JSON.stringify(firstLogs)}`);
  assert.equal(secondLogs.length, 1);
  assert.equal(secondLogs[0][0], firstLogs[0][0]);
  assert.ok(secondLogs[0][1] > firstLogs[0][1], 'the second visit added nothing to the first one\'s log');
  // Asked for; a headless browser says no.
  assert.equal(typeof persisted, 'boolean');
});

test('on a touch screen one finger drags a card into its slot; a second finger meanwhile changes nothing', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true });
  // On the real clock, so that the cards stay about where they are drawn first: seed 7 at 1024x768
  // puts the card "Let's talk about" of the first picker here (the desktop's autoplay drags it from
  // there to its slot's snap point), and "Clothes" to its right.
  const seen = await open(context, `seed=${seed}&size=1024x768`, 'picker');
  const page = seen.page;
  await page.waitForTimeout(300);
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const from = { x: 219, y: 300 };
  const to = { x: 370, y: 599 };
  const steps = 14;
  const other = { x: 657, y: 340, id: 2 };
  await touch('touchStart', [{ ...from, id: 1 }]);
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps, id: 1 };
    // A second finger lands halfway, moves, and lifts before the first.
    if (i === steps / 2) await touch('touchStart', [p, other]);
    else if (i > steps / 2 && i < steps - 2) await touch('touchMove', [p, { ...other, x: other.x - 40 * (i - steps / 2) }]);
    else if (i === steps - 2) await touch('touchEnd', [p]);
    else await touch('touchMove', [p]);
    await page.waitForTimeout(16);
  }
  await touch('touchEnd', []);
  const spoken = () => seen.messages.filter((m) => m.Action === 'Speak').map((m) => m.Value);
  for (let i = 0; i < 50 && !spoken().includes("Let's talk about"); i++) await page.waitForTimeout(100);
  await page.waitForTimeout(1000); // time for a wrong second card to attach too
  const touchAction = await page.evaluate(() => getComputedStyle(document.body).touchAction);
  await context.close();
  assert.deepEqual(spoken(), ["Let's talk about"]);
  assert.equal(touchAction, 'none');
});

test('speech: the language of the text or of the settings, their rate and pitch, the default voice where none fits', { timeout: 3 * pageTimeout }, async () => {
  const cases = [
    { query: `conversation=${encodeURIComponent('العربية 1')}`, language: 'ar', voice: 'Arabic', rate: 1, pitch: 1 },
    { query: `conversation=${encodeURIComponent('中文 1')}`, language: 'zh', voice: null, rate: 1, pitch: 1 },
    { query: `data=${encodeURIComponent(base + '/voiced/')}&conversation=${encodeURIComponent('中文 1')}`,
      language: 'de', voice: 'German', rate: 2, pitch: 1.5 },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    // The browser's voices as a tablet might have them (headless chromium has none), and what it was
    // asked to say.
    await context.addInitScript(() => {
      const voice = (name, lang) => ({ name, lang, localService: true, default: false, voiceURI: name });
      const voices = [voice('English', 'en-US'), voice('Arabic', 'ar-SA'), voice('German', 'de-DE')];
      globalThis.asked = [];
      speechSynthesis.getVoices = () => voices;
      speechSynthesis.speak = (u) => globalThis.asked.push({ text: u.text, lang: u.lang, rate: u.rate, pitch: u.pitch });
    });
    const seen = await open(context, `${c.query}&autoplay=1&seed=${seed}&size=1024x768`);
    const { spoken, asked } = await seen.page.evaluate(() => ({ spoken: globalThis.qelPage.spoken, asked: globalThis.asked }));
    await context.close();
    const speaks = seen.messages.filter((m) => m.Action === 'Speak');
    assert.ok(speaks.length > 2, c.query);
    // Every text is spoken, with or without a voice of its language.
    assert.deepEqual(asked.map((a) => a.text), speaks.map((m) => m.Value));
    // The conversation's own texts (after the opening picker's English ones).
    const last = spoken.at(-1);
    assert.deepEqual(last, { language: c.language, rate: c.rate, pitch: c.pitch, voice: c.voice }, c.query);
    assert.deepEqual([asked.at(-1).lang, asked.at(-1).rate, asked.at(-1).pitch], [c.language, c.rate, c.pitch]);
  }
});

test('a loading bar shows from the first byte and goes once the game draws', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  wasmDelay = 1500;
  try {
    await page.goto(`${base}${app}index.html?frames=100000&seed=${seed}&size=1024x768`, { waitUntil: 'commit' });
    const bar = page.getByRole('progressbar', { name: 'Loading the game' });
    await bar.waitFor({ state: 'visible', timeout: 10_000 });
    await page.waitForFunction(() => globalThis.qelPage && globalThis.qelPage.pickerAt !== undefined, null, { timeout: pageTimeout });
    await bar.waitFor({ state: 'detached', timeout: 10_000 });
  } finally {
    wasmDelay = 0;
    await context.close();
  }
});

test('a new version waits while any page plays a conversation, and is taken once none does', { timeout: pageTimeout }, async () => {
  const dir = path.join(work, 'versioned');
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const onPicker = await open(context, `seed=${seed}&size=1024x768`, 'picker', null, '/v/');
  await onPicker.page.evaluate(() => navigator.serviceWorker.ready);
  await onPicker.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30_000 });
  const inConversation = await open(context, `conversation=${encodeURIComponent('Breakfast 1')}&seed=${seed}&size=1024x768`,
                                    'picker', null, '/v/');
  await inConversation.page.waitForFunction(() => globalThis.qelPage.playing === true, null, { timeout: 30_000 });
  for (const seen of [onPicker, inConversation]) await seen.page.evaluate(() => (globalThis.marker = 'the first load'));

  // The new version: a changed shell.js, and the service worker's list with its new revision.
  appendFileSync(path.join(dir, 'shell.js'), '\nglobalThis.qelVersion = 2;\n');
  const sw = readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const listed = /\{"revision":"([0-9a-f]+)","url":"shell\.js"\}/.exec(sw);
  assert.ok(listed, 'shell.js is not in the precache list');
  writeFileSync(path.join(dir, 'sw.js'), sw.replace(listed[0], listed[0].replace(listed[1], 'changed')));
  await onPicker.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await onPicker.page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
                                      null, { timeout: 30_000, polling: 200 });
  await onPicker.page.waitForTimeout(2000);
  // Neither page has reloaded while the other plays its conversation.
  for (const seen of [onPicker, inConversation]) {
    assert.equal(await seen.page.evaluate(() => globalThis.marker), 'the first load');
  }
  // The conversation's page goes: the other one takes the new version at once.
  await inConversation.page.close();
  await onPicker.page.waitForFunction(() => globalThis.qelVersion === 2, null, { timeout: 30_000, polling: 200 });
  const after = await onPicker.page.evaluate(() => ({ marker: globalThis.marker ?? null,
                                                     controlled: navigator.serviceWorker.controller !== null }));
  await context.close();
  assert.deepEqual(after, { marker: null, controlled: true });
  assert.ok(onPicker.console.includes('qel-page: a new version of the page is taken'));
});

test('the screen is held awake while a conversation is played, and let go on a picker', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const onPicker = await open(context, `seed=${seed}&size=1024x768`, 'picker');
  await onPicker.page.waitForTimeout(1000);
  const pickerAwake = await onPicker.page.evaluate(() => globalThis.qelPage.awake ?? false);
  const playing = await open(context, `conversation=${encodeURIComponent('Breakfast 1')}&seed=${seed}&size=1024x768`, 'picker');
  await playing.page.bringToFront();
  await playing.page.waitForFunction(() => globalThis.qelPage.awake === true, null, { timeout: 30_000 });
  await context.close();
  assert.equal(pickerAwake, false);
});
