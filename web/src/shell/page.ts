// The page's milestones (`window.qelPage`), for an embedding page and for tests: the game reports
// `picker` once the first picker is drawn, `exit` with a status when autoplay or a frame count ended
// the run, `frame-us` every 60 frames, `playing` 1 or 0 as a conversation starts or ends, and `layout`
// with the game's size "WxH" each time it lays itself out (at start, and after a resize or a turn), and
// `settings` with the settings it started with, one JSON object, just before `picker`.

export interface PageState {
  startedAt: number;
  pickerAt?: number;
  exitStatus?: number;
  frameUs?: number[];
  playing: boolean;
  kept?: number;
  awake?: boolean; // a screen wake lock held
  gestured?: boolean; // the user has touched, clicked or pressed a key: the game may open its sound
  audioStarted?: boolean;
  persisted?: boolean;
  fonts?: string[];
  marks: Record<string, number>; // start-up's steps, ms from the navigation's start
  // What the default host spoke: the language, rate and pitch, and the voice it chose (null: the
  // browser's default).
  spoken: Array<{ language: string; rate: number; pitch: number; voice: string | null }>;
  settings?: Record<string, unknown>; // the settings the game started with
  layouts?: string[]; // every game size the game laid itself out at, "WxH"
  wantedSize?: string; // the size the page asks the game to take at its next frame
  fit?: () => void; // scales the canvas to the page
  onEvent(name: string, value: number | string): void;
  listeners: Array<(name: string, value: number | string) => void>;
}

declare global {
  // eslint-disable-next-line no-var
  var qelPage: PageState;
}

export function pageState(): PageState {
  const page = (globalThis.qelPage = globalThis.qelPage || ({} as PageState));
  page.startedAt = performance.now();
  page.playing = false;
  page.listeners = [];
  page.spoken = [];
  page.marks = {};
  page.onEvent = (name, value) => {
    if (name === 'picker' && page.pickerAt === undefined) {
      page.pickerAt = performance.now();
      console.log('qel-page: first picker after ' + Math.round(page.pickerAt) + ' ms');
    }
    if (name === 'settings') page.settings = JSON.parse(String(value));
    if (name === 'frame-us') (page.frameUs = page.frameUs || []).push(Number(value));
    if (name === 'playing') page.playing = value !== 0;
    if (name === 'layout') {
      (page.layouts = page.layouts || []).push(String(value));
      page.fit?.();
    }
    if (name === 'audio') {
      page.audioStarted = true;
      console.log('qel-page: sound started');
    }
    if (name === 'exit') {
      page.exitStatus = Number(value);
      console.log('qel-page: exit ' + value);
    }
    for (const listener of page.listeners) listener(name, value);
  };
  // The browser starts a page's sound only after a gesture: the game opens its audio at the first one.
  const gestured = (event: Event): void => {
    if (!event.isTrusted) return;
    page.gestured = true;
    for (const type of ['pointerdown', 'keydown', 'touchend']) removeEventListener(type, gestured, true);
  };
  for (const type of ['pointerdown', 'keydown', 'touchend']) addEventListener(type, gestured, true);
  return page;
}
