// Builds the page's own code beside the game's build: node web/build.mjs OUT (build/web/).
//   OUT/shell.js        the page's start (src/shell/), bundled by esbuild
//   OUT/manifest.webmanifest, OUT/icons/   from public/
//   OUT/fonts/          the Noto files the game's font table names, from Debian's packages
//   OUT/sw.js           the service worker (src/sw/), with the precache list of OUT's files
import { build } from 'esbuild';
import { getManifest, injectManifest } from 'workbox-build';
import { cpSync, copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const out = path.resolve(process.argv[2] || path.join(root, 'build/web'));
if (!existsSync(path.join(out, 'index.html'))) {
  console.error(`web: ${out}/index.html is not built (run scripts/web)`);
  process.exit(1);
}

await build({
  entryPoints: [path.join(here, 'src/shell/start.ts')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  sourcemap: false,
  outfile: path.join(out, 'shell.js'),
  logLevel: 'warning',
});
cpSync(path.join(here, 'public'), out, { recursive: true });

// The font files are named once, in the game's font table; Debian's fonts-noto-* install them.
const table = readFileSync(path.join(root, 'platform/graphics/FontTable.cpp'), 'utf8');
const names = [...new Set(table.match(/Noto[A-Za-z0-9-]*\.tt[cf]/g))];
const folders = ['/usr/share/fonts/truetype/noto', '/usr/share/fonts/opentype/noto'];
const fontsOut = path.join(out, 'fonts');
rmSync(fontsOut, { recursive: true, force: true });
mkdirSync(fontsOut);
const absent = [];
for (const name of names) {
  const from = folders.map((f) => path.join(f, name)).find((f) => existsSync(f));
  if (from) copyFileSync(from, path.join(fontsOut, name));
  else absent.push(name);
}
if (absent.length) console.log(`web: not installed, not served: ${absent.join(' ')}`);

// Fonts are fetched when the content needs them, and kept then: listed apart from the precache.
const fonts = await getManifest({ globDirectory: out, globPatterns: ['fonts/*'], maximumFileSizeToCacheInBytes: 64 << 20 });
const swSource = path.join(out, 'sw.src.js');
await build({
  entryPoints: [path.join(here, 'src/sw/sw.ts')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  outfile: swSource,
  define: { QEL_FONTS: JSON.stringify(fonts.manifestEntries) },
  logLevel: 'warning',
});
const { count, size, warnings } = await injectManifest({
  swSrc: swSource,
  swDest: path.join(out, 'sw.js'),
  globDirectory: out,
  globPatterns: ['index.html', 'index.js', 'index.worker.js', 'index.wasm', 'index.data', 'shell.js',
                 'manifest.webmanifest', 'icons/*.png'],
  maximumFileSizeToCacheInBytes: 64 << 20,
});
rmSync(swSource);
for (const w of warnings) console.warn('web: ' + w);
const fontBytes = readdirSync(fontsOut).length;
console.log(`web: the service worker precaches ${count} files (${(size / 1e6).toFixed(2)} MB); ` +
            `${fontBytes} fonts served beside the page`);
