// The screen belongs to the game: none of the browser's own gestures (pinch or double-tap zoom, pull
// to refresh, a long press's menu, text selection and its callout, scrolling), the screen kept awake
// while a conversation is played, and fullscreen at the first touch where the browser allows it.
// The style in index.html does the rest (touch-action, overscroll-behavior, user-select). One finger
// drives the pointer; the game ignores a second one (the event pump follows only the first).
import type { PageState } from './page';

export function holdGestures(doc: Document): void {
  const block = (event: Event): void => {
    if (event.cancelable) event.preventDefault();
  };
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'gesturechange', 'dblclick']) {
    doc.addEventListener(type, block, { passive: false });
  }
  // Two fingers would pinch, one moving off the canvas would scroll or pull to refresh.
  doc.addEventListener('touchmove', block, { passive: false });
  doc.addEventListener('touchstart', (event) => {
    if (event.touches.length > 1) block(event);
  }, { passive: false });
  doc.addEventListener('wheel', (event) => {
    if (event.ctrlKey) block(event); // a trackpad's pinch
  }, { passive: false });
}

// The wake lock is let go by the browser when the page is hidden: it is asked for again on return.
export function keepAwake(doc: Document, page: PageState): void {
  const locks = (navigator as Navigator & { wakeLock?: { request(type: 'screen'): Promise<WakeLockSentinel> } }).wakeLock;
  if (!locks) return;
  let held: WakeLockSentinel | null = null;
  const update = (): void => {
    const want = page.playing && doc.visibilityState === 'visible';
    if (want && !held) {
      locks.request('screen').then((lock) => {
        held = lock;
        page.awake = true;
        lock.addEventListener('release', () => {
          if (held === lock) held = null;
          page.awake = false;
        });
        if (!page.playing) void lock.release();
      }, () => {});
    } else if (!want && held) {
      const lock = held;
      held = null;
      void lock.release();
    }
  };
  page.listeners.push((name) => {
    if (name === 'playing') update();
  });
  doc.addEventListener('visibilitychange', update);
}

export function fullscreenOnTouch(doc: Document): void {
  const root = doc.documentElement;
  if (!root.requestFullscreen || matchMedia('(display-mode: fullscreen)').matches) return;
  const ask = (): void => {
    if (doc.fullscreenElement) return;
    root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  };
  doc.addEventListener('pointerup', ask, { passive: true });
}
