// The page's own screens in headless Debian chromium: the children on this device, the gate to the
// grown-ups' area, a child's settings as a form, and each child's game started with that child's
// settings. Controls are found by role and name, as a screen reader finds them. Needs build/web/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const browserPath = process.env.QEL_CHROMIUM || '/usr/bin/chromium';
const shots = process.env.QEL_SHOTS; // a folder for screenshots of each screen, when set
const pageTimeout = 240_000;
const seed = 7;
const schema = JSON.parse(readFileSync(path.join(root, 'schema/settings.schema.json'), 'utf8'));

let server;
let base;
let browser;

before(async () => {
  server = await serve({ '/': path.join(root, 'build/web') }, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
  });
  if (shots) mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

async function shot(page, name) {
  if (!shots) return;
  for (const [w, h] of [[1024, 768], [768, 1024]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.screenshot({ path: path.join(shots, `${name}-${w}x${h}.png`), fullPage: false });
  }
  await page.setViewportSize({ width: 1024, height: 768 });
}

// The page without game parameters: its screens, once the children are listed.
async function home(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(base + 'index.html');
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor({ timeout: pageTimeout });
  return { page, errors };
}

// Through the gate: "Grown-ups" held for three seconds, on the page's own clock.
async function passGate(page) {
  await page.clock.install();
  const gate = page.getByRole('button', { name: 'Grown-ups', exact: true });
  const box = await gate.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.clock.runFor(3100);
  await page.mouse.up();
  await page.clock.resume(); // the clock runs on as the real one from here
  await page.getByRole('heading', { name: 'Grown-ups', exact: true }).waitFor();
}

// The game for `query`, until it first speaks: the settings it started with, and how it spoke.
async function gameSettings(context, query) {
  const page = await context.newPage();
  await page.goto(base + 'index.html?' + query);
  await page.waitForFunction(() => globalThis.qelPage?.spoken?.length > 0, null, { timeout: pageTimeout });
  const seen = await page.evaluate(() => ({ settings: globalThis.qelPage.settings, spoken: globalThis.qelPage.spoken[0] }));
  await page.close();
  return seen;
}

test('on first use one child, "Player", chosen; Play starts the game for them; Home comes back', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const { page, errors } = await home(context);
  assert.deepEqual(await page.getByRole('list', { name: 'Children', exact: true }).getByRole('button').allTextContents(), ['Player']);
  assert.equal(await page.getByRole('button', { name: 'Player', exact: true }).getAttribute('aria-pressed'), 'true');
  await shot(page, 'children');
  // The game's canvas waits hidden: neither shown nor met by the keys or a screen reader.
  assert.equal(await page.getByLabel('The game').isVisible(), false);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'QEL-HOME');
  await page.getByRole('button', { name: 'Play', exact: true }).click();
  await page.waitForFunction(() => globalThis.qelPage?.pickerAt !== undefined, null, { timeout: pageTimeout });
  assert.equal(new URL(page.url()).searchParams.get('child'), 'Player');
  assert.equal((await page.evaluate(() => globalThis.qelPage.settings)).cardScale, 1);
  // The top picker's settings button sends Home to the host: the page goes back to the children.
  await page.evaluate(() => globalThis.qelHost.onMessage('{"Action": "Home"}'));
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor({ timeout: pageTimeout });
  assert.equal(new URL(page.url()).search, '');
  await context.close();
  assert.deepEqual(errors, []);
});

test('the gate opens only after a press held for three seconds, by pointer or by key', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const { page } = await home(context);
  await page.clock.install();
  const gate = page.getByRole('button', { name: 'Grown-ups', exact: true });
  const heading = page.getByRole('heading', { name: 'Grown-ups', exact: true });
  const progress = page.getByRole('progressbar', { name: 'Holding Grown-ups', exact: true });
  const box = await gate.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  // Let go at 2.5 s: still shut, and the fill empties.
  await page.mouse.down();
  await page.clock.runFor(1500);
  const halfway = Number(await progress.getAttribute('aria-valuenow'));
  assert.ok(halfway >= 40 && halfway <= 60, `progress at 1.5 s: ${halfway}`);
  await shot(page, 'gate');
  await page.clock.runFor(1000);
  await page.mouse.up();
  await page.clock.runFor(1000);
  assert.equal(await heading.count(), 0);
  // Two presses of two seconds do not add up either.
  for (let i = 0; i < 2; i++) {
    await page.mouse.down();
    await page.clock.runFor(2000);
    await page.mouse.up();
  }
  assert.equal(await heading.count(), 0);
  // Space held on the focused button for three seconds opens it.
  await gate.focus();
  await page.keyboard.down(' ');
  await page.clock.runFor(3100);
  await page.keyboard.up(' ');
  await heading.waitFor();
  await shot(page, 'grown-ups');

  // The device's other gate: a sum to type, a new one after each wrong answer.
  await page.clock.resume();
  await page.getByRole('combobox', { name: 'Way into the grown-ups\' area', exact: true }).selectOption('sum');
  await page.getByRole('button', { name: 'Back', exact: true }).click();
  await page.getByRole('button', { name: 'Grown-ups', exact: true }).click();
  const answer = page.getByRole('textbox', { name: /^What is \d+ \+ \d+\?$/ });
  const sum = async () => (await answer.evaluate((input) => input.labels[0].textContent)).match(/\d+/g).map(Number);
  const [a, b] = await sum();
  await answer.fill(String(a + b + 1));
  await page.getByRole('button', { name: 'Open', exact: true }).click();
  await page.getByRole('alert').filter({ hasText: 'Not that one' }).waitFor();
  assert.equal(await heading.count(), 0);
  const [c, d] = await sum();
  await answer.fill(String(c + d));
  await page.keyboard.press('Enter');
  await heading.waitFor();
  await context.close();
});

test('two children added, one given high contrast and a card size of 1.3 in the form: each game starts with its own child\'s settings', { timeout: 4 * pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const { page, errors } = await home(context);
  await passGate(page);
  // By keyboard alone: "Add a child", a name, Enter.
  for (const name of ['Mia', 'Noah']) {
    await page.getByRole('button', { name: 'Add a child', exact: true }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('textbox', { name: 'Name', exact: true }).waitFor();
    await page.getByRole('textbox', { name: 'Name', exact: true }).focus();
    await page.keyboard.type(name);
    if (name === 'Mia') await shot(page, 'add-a-child');
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: 'Grown-ups', exact: true }).waitFor();
  }
  // A taken name or one with a slash is refused at the field, with the reason.
  await page.getByRole('button', { name: 'Add a child', exact: true }).click();
  for (const [name, reason] of [['mia', 'There is a child of that name already.'], ['a/b', 'A name cannot hold / or \\.'],
                                ['', 'A name is needed.']]) {
    await page.getByRole('textbox', { name: 'Name', exact: true }).fill(name);
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    assert.equal(await page.getByRole('alert').textContent(), reason);
  }
  await page.getByRole('button', { name: 'Back', exact: true }).click();
  assert.deepEqual(await page.getByRole('list', { name: 'Children', exact: true }).getByRole('button').allTextContents(),
                   ['Mia', 'Noah', 'Player']);

  await page.getByRole('button', { name: 'Mia', exact: true }).click();
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  // Every setting of the schema is a control labelled with its title, in its group.
  const groups = [...new Set(Object.values(schema.properties).map((p) => p.group))];
  assert.deepEqual(groups, ['touch', 'feedback', 'records', 'speech', 'scanning', 'looks']);
  for (const [key, p] of Object.entries(schema.properties)) {
    const control = page.getByRole('group', { name: p.group, exact: true }).getByLabel(p.title, { exact: true });
    assert.equal(await control.count(), 1, `${key}: no control labelled ${p.title}`);
    assert.equal(await control.getAttribute('id'), key);
  }
  const contrast = page.getByRole('checkbox', { name: 'High contrast', exact: true });
  const cardSize = page.getByRole('spinbutton', { name: 'Card size', exact: true });
  assert.equal(await contrast.isChecked(), false);
  assert.match(await cardSize.getAttribute('aria-describedby'), /cardScale-about/);
  assert.match(await page.locator('#cardScale-about').textContent(), /Default: 1 \(from 0.75 to 1.5\)/);
  // Outside the schema: refused at the control with the reason, and not saved.
  for (const [field, text, reason] of [[cardSize, '1.6', 'At most 1.5.'], [cardSize, '0.5', 'At least 0.75.'],
                                       [page.getByRole('spinbutton', { name: 'Speech rate', exact: true }), '100.5', 'A whole number, please.'],
                                       [page.getByRole('textbox', { name: 'Voice', exact: true }), '-x', 'This value is not one the setting takes.']]) {
    await field.fill(text);
    assert.equal(await field.getAttribute('aria-invalid'), 'true');
    assert.equal(await page.getByRole('alert').textContent(), reason);
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('status').filter({ hasText: 'not right yet' }).waitFor();
    assert.equal(await field.evaluate((e) => e === e.getRootNode().activeElement), true, 'the refused control takes the focus');
    await field.fill('');
  }
  // Settings the schema allows but the game's check warns of together are saved, with its warning.
  const tapToPlace = page.getByRole('checkbox', { name: 'Tap to place', exact: true });
  const onRelease = page.getByRole('checkbox', { name: 'Act on release', exact: true });
  await tapToPlace.uncheck();
  await onRelease.check();
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByRole('status').filter({ hasText: /^Saved\. Note: ./ }).waitFor();
  await tapToPlace.check();
  await onRelease.uncheck();
  await contrast.check();
  await cardSize.fill('1.3');
  await shot(page, 'settings');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByRole('status').filter({ hasText: /^Saved\.$/ }).waitFor();

  // "Try it": the game with changed settings, which are not saved.
  await page.getByRole('spinbutton', { name: 'Button size', exact: true }).fill('2');
  await page.getByRole('button', { name: 'Try it', exact: true }).click();
  await page.waitForFunction(() => globalThis.qelPage?.pickerAt !== undefined, null, { timeout: pageTimeout });
  const tried = await page.evaluate(() => globalThis.qelPage.settings);
  assert.deepEqual([tried.buttonScale, tried.cardScale, tried.highContrast], [2, 1.3, true]);
  await page.close();

  // Noah's voice: German, fast.
  const settingsPage = await home(context);
  await passGate(settingsPage.page);
  await settingsPage.page.getByRole('button', { name: 'Noah', exact: true }).click();
  await settingsPage.page.getByRole('button', { name: 'Settings', exact: true }).click();
  await settingsPage.page.getByRole('textbox', { name: 'Voice', exact: true }).fill('de');
  await settingsPage.page.getByRole('spinbutton', { name: 'Speech rate', exact: true }).fill('350');
  await settingsPage.page.getByRole('button', { name: 'Save', exact: true }).click();
  await settingsPage.page.getByRole('status').filter({ hasText: 'Saved.' }).waitFor();
  await settingsPage.page.close();

  const mia = await gameSettings(context, `child=Mia&autoplay=1&seed=${seed}&size=1024x768`);
  const noah = await gameSettings(context, `child=Noah&autoplay=1&seed=${seed}&size=1024x768`);
  await context.close();
  assert.deepEqual(errors, []);
  assert.deepEqual([mia.settings.highContrast, mia.settings.cardScale, mia.settings.buttonScale, mia.settings.voice],
                   [true, 1.3, 1, 'en']);
  assert.deepEqual([noah.settings.highContrast, noah.settings.cardScale, noah.settings.voice, noah.settings.rate],
                   [false, 1, 'de', 350]);
  // Each child's speech follows their own settings.
  assert.equal(mia.spoken.rate, 1);
  assert.deepEqual([noah.spoken.language, noah.spoken.rate], ['de', 2]);
});
