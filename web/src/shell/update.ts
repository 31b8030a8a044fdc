// The service worker keeps the page, its JavaScript, WebAssembly and data (and the fonts once
// fetched), so the installed game starts with the network cut. A new version installs beside the
// running one and is taken at once when no conversation is being played (the page reloads into it),
// else as soon as the conversation ends, or at the next start; never in the middle of one.
import type { PageState } from './page';

export function registerWorker(page: PageState): void {
  const workers = navigator.serviceWorker;
  if (!workers || !globalThis.isSecureContext) return;
  // The first version to control the page claims it without a reload; only a change of version does.
  const hadController = workers.controller !== null;
  let reloading = false;
  workers.addEventListener('controllerchange', () => {
    if (!hadController || reloading) return;
    reloading = true;
    console.log('qel-page: a new version of the page is taken');
    location.reload();
  });
  workers.register('sw.js', { scope: './' }).then((registration) => {
    const offer = (): void => {
      const waiting = registration.waiting;
      if (waiting && !page.playing) waiting.postMessage({ type: 'take' });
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
