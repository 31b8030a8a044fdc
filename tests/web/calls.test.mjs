// What the page's own screens ask the game's C++ (the settings' schema and check, the content check,
// the report), called from the page as they will call it, after a game played for a child chosen
// with ?child=: that child's session is in their profile folder, and the report of it is the one
// qel-content report writes. Needs build/web/ (scripts/web).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../app/web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const browserPath = process.env.QEL_CHROMIUM || '/usr/bin/chromium';
const pageTimeout = 240_000;

let server;
let base;
let browser;

before(async () => {
  server = await serve({ '/': path.join(root, 'build/web') }, 0);
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: browserPath, args: ['--enable-unsafe-swiftshader'] });
});

after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

test('a child\'s game keeps its session in their profile, and the page\'s calls check and report it', { timeout: pageTimeout }, async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  let resolveExit;
  const exited = new Promise((resolve) => (resolveExit = resolve));
  page.on('console', (message) => {
    const exit = /^qel-page: exit (\d+)/.exec(message.text());
    if (exit) resolveExit(Number(exit[1]));
  });
  await page.goto(`${base}/index.html?autoplay=1&seed=7&size=800x480&child=Anna`);
  let timer;
  const status = await Promise.race([exited, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no exit within ${pageTimeout} ms: ${errors}`)), pageTimeout);
  })]).finally(() => clearTimeout(timer));
  assert.equal(status, 0, errors.join('\n'));

  const answers = await page.evaluate(() => {
    const M = globalThis.Module;
    const call = (name, ...args) => M.ccall(name, 'string', args.map(() => 'string'), args);
    // The data folder the game played: the one holding profiles/Anna.
    const find = (dir) => {
      for (const name of M.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        if (!M.FS.isDir(M.FS.stat(p).mode)) continue;
        if (name === 'profiles' && M.FS.readdir(p).includes('Anna')) return dir;
        const found = find(p);
        if (found) return found;
      }
      return null;
    };
    const data = find('/web-data');
    const logs = (dir) => { try { return M.FS.readdir(dir + '/logs').filter((n) => n.endsWith('.jsonl')); } catch { return []; } };
    const profile = data + '/profiles/Anna';
    return {
      data,
      profileLogs: logs(profile),
      dataLogs: logs(data),
      report: call('qel_report', profile, ''),
      badSince: call('qel_report', profile, 'last week'),
      check: call('qel_check', data, profile),
      settings: call('qel_check_settings', '{"cardScale": 9, "releaseActivates": true, "tapToPlace": false}'),
      goodSettings: call('qel_check_settings', '{"cardScale": 1.3, "highContrast": true}'),
      schema: call('qel_settings_schema'),
      profiles: [call('qel_profile_dir', '/d', 'Anna'), call('qel_profile_dir', '/d', ''), call('qel_profile_dir', '/d', '../x')],
    };
  });
  await context.close();

  assert.ok(answers.data, 'a data folder with profiles/Anna');
  assert.equal(answers.profileLogs.length, 1);
  assert.deepEqual(answers.dataLogs, [], 'no session in the data folder itself');
  assert.match(answers.report, /<h1>Conversation progress<\/h1>/);
  assert.match(answers.report, /1 session from /);
  assert.equal(answers.badSince, '');

  const problems = JSON.parse(answers.check);
  assert.ok(Array.isArray(problems));
  assert.deepEqual(problems.filter((p) => p.severity === 'error'), [], 'the demo has no errors');

  const settings = JSON.parse(answers.settings);
  assert.deepEqual(settings.map((p) => [p.file, p.path, p.line, p.column]),
                   [['settings.json', 'cardScale', 1, 15], ['settings.json', 'tapToPlace', 1, 58]]);
  assert.match(settings[0].message, /the default 1 is used/);
  assert.deepEqual(JSON.parse(answers.goodSettings), []);

  assert.deepEqual(answers.profiles, ['/d/profiles/Anna', '/d', '']);

  const schema = JSON.parse(answers.schema);
  assert.ok(schema.properties.cardScale && schema.properties.highContrast, 'the settings\' schema');
});
