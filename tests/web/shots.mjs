import { chromium } from 'playwright-core';
import { serve } from '/work/wt/page/app/web/serve.mjs';
const server = await serve({ '/': '/work/wt/page/build/web' }, 0);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--enable-unsafe-swiftshader'] });
for (const [w, h] of [[1024, 768], [768, 1024], [1280, 800], [800, 1280]]) {
  for (const [tag, conv] of [['ar', 'العربية 1'], ['zh', '中文 1']]) {
    const context = await browser.newContext({ viewport: { width: w, height: h }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(`${base}/index.html?conversation=${encodeURIComponent(conv)}&frames=150&seed=7`);
    await page.waitForFunction('globalThis.qelPage && qelPage.exitStatus !== undefined', null, { timeout: 60000 });
    await page.screenshot({ path: `/tmp/shots/${w}x${h}-${tag}.png` });
    await context.close();
  }
}
await browser.close(); server.close();
