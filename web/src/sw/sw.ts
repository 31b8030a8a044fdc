// The page's service worker. It keeps one version of the page (the files the build lists, with their
// revisions) in a cache of its own, serves them first from there, and fetches a font from beside the
// page only the first time the content needs it. A new version installs beside the one running
// (unchanged files are copied over, not fetched again) and waits: the page tells it when it may take
// over (no conversation being played), or it does at the next start.
/// <reference lib="webworker" />
export {};
declare const self: ServiceWorkerGlobalScope & { __WB_MANIFEST: Array<{ url: string; revision: string | null }> };
// The fonts served beside the page, with their revisions (put in by the build).
declare const QEL_FONTS: Array<{ url: string; revision: string | null }>;

const files = self.__WB_MANIFEST;
const prefix = 'qel-page-';
const revisionsKey = '__revisions';

function digest(text: string): string {
  // FNV-1a: the cache's name only has to change with the list.
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h.toString(16).padStart(8, '0');
}

const version = prefix + digest(JSON.stringify(files));
const fontCache = 'qel-fonts';
const scope = new URL(self.registration.scope);
const absolute = (url: string): string => new URL(url, scope).href;
const revisions = new Map(files.map((f) => [absolute(f.url), f.revision ?? '']));
const fonts = new Map(QEL_FONTS.map((f) => [absolute(f.url), f.revision ?? '']));

async function precache(): Promise<void> {
  const cache = await caches.open(version);
  const older: Array<{ cache: Cache; revisions: Record<string, string> }> = [];
  for (const name of await caches.keys()) {
    if (!name.startsWith(prefix) || name === version) continue;
    const old = await caches.open(name);
    const kept = await old.match(revisionsKey);
    if (kept) older.push({ cache: old, revisions: await kept.json() });
  }
  await Promise.all([...revisions].map(async ([url, revision]) => {
    for (const old of older) {
      const same = old.revisions[url] === revision ? await old.cache.match(url) : undefined;
      if (same) return cache.put(url, same);
    }
    // Revalidated with the server: what the page's first load just fetched comes from the HTTP cache.
    const response = await fetch(new Request(url, { cache: 'no-cache', credentials: 'same-origin' }));
    if (!response.ok) throw new Error(url + ': HTTP status ' + response.status);
    return cache.put(url, response);
  }));
  // Written last: a version whose files are not all there is never copied from.
  await cache.put(revisionsKey, new Response(JSON.stringify(Object.fromEntries(revisions)),
                                             { headers: { 'Content-Type': 'application/json' } }));
}

self.addEventListener('install', (event) => event.waitUntil(precache()));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== version) await caches.delete(name);
    }
    // Fonts no longer served, or of another revision, go too.
    const kept = await caches.open(fontCache);
    for (const request of await kept.keys()) {
      const url = new URL(request.url);
      const revision = url.searchParams.get('revision');
      url.search = '';
      if (fonts.get(url.href) !== revision) await kept.delete(request);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take') void self.skipWaiting();
});

async function fromCache(url: string, request: Request): Promise<Response> {
  const cache = await caches.open(version);
  return (await cache.match(url)) ?? fetch(request);
}

async function font(url: string, revision: string, request: Request): Promise<Response> {
  const cache = await caches.open(fontCache);
  const key = url + '?revision=' + encodeURIComponent(revision);
  const kept = await cache.match(key);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(key, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page with any parameters, and the scope's root, are the one page.
  if (request.mode === 'navigate' && (url.href.startsWith(scope.href)) &&
      (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html')) {
    event.respondWith(fromCache(absolute('index.html'), request));
    return;
  }
  url.search = '';
  url.hash = '';
  if (revisions.has(url.href)) {
    event.respondWith(fromCache(url.href, request));
    return;
  }
  const revision = fonts.get(url.href);
  if (revision !== undefined) event.respondWith(font(url.href, revision, request));
});
