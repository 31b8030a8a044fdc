// The service worker keeps the page, its JavaScript, WebAssembly and data (and the fonts once
// fetched), so the installed game starts with the network cut. A new version installs beside the
// running one and is taken (every open page reloads into it) once no page of the game is playing a
// conversation: at once, as soon as the last conversation being played ends, or at the next start;
// never in the middle of one. Each page holds a shared lock while it plays one; taking the new version
// waits for the exclusive lock, which comes only once none is held.
import type { PageState } from './page';

const playingLock = 'qel-playing';

export function registerWorker(page: PageState): void {
  const workers = navigator.serviceWorker;
  if (!workers || !globalThis.isSecureContext) return;
  const locks = navigator.locks;
  let release: (() => void) | null = null;
  page.listeners.push((name, value) => {
    if (name !== 'playing' || !locks) return;
    if (value !== 0 && !release) {
      void locks.request(playingLock, { mode: 'shared' }, () => new Promise<void>((done) => (release = done)));
    } else if (value === 0 && release) {
      release();
      release = null;
    }
  });
  // The first version to control the page claims it without a reload; only a change of version does.
  let controlled = workers.controller !== null;
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (!controlled) {
      controlled = true;
      return;
    }
    if (reloading) return;
    reloading = true;
    console.log('qel-page: a new version of the page is taken');
    location.reload();
  });
  workers.register('sw.js', { scope: './' }).then((registration) => {
    let taking = false;
    const offer = (): void => {
      if (!registration.waiting || taking) return;
      taking = true;
      const take = (): void => {
        taking = false;
        // A first version is waiting only for a moment before it activates by itself.
        if (!registration.waiting) return;
        console.log('qel-page: no conversation is being played: the new version is taken');
        registration.waiting.postMessage({ type: 'take' });
      };
      if (locks) void locks.request(playingLock, { mode: 'exclusive' }, take);
      else if (!page.playing) take();
      else taking = false;
    };
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      installing?.addEventListener('statechange', () => {
        if (installing.state === 'installed') offer();
      });
    });
    page.listeners.push((name, value) => {
      if (name === 'playing' && value === 0) offer();
    });
    offer();
  }, (error) => console.error('qel-page: the page cannot be kept for offline use: ' + error));
}
