// The page around the game, run before the game's own script: the page parameters, the data folder
// (the packed demo's copy or ?data=URL, kept in IndexedDB), the fonts the content needs, the default
// host, the loading bar, the screen's gestures and the service worker.
import { countBytes, Progress } from './progress';
import { makeFolder, type GameModule } from './emscripten';
import { pageState } from './page';
import { installDefaultHost } from './host';
import { askPersistence, fetchData, keepWriting, keptDemo, mountKept } from './storage';
import { fullscreenOnTouch, holdGestures, keepAwake } from './screen';
import { registerWorker } from './update';
import { Profiles, trialFolder, type Settings } from '../screens/profiles';
import '../screens/home';

// The page's own parameter besides these: data=URL, the data folder, kept when the page moves
// between its screens and the game.
const gameParameters = ['conversation', 'autoplay', 'seed', 'input', 'size', 'frames', 'child'];

const fontsDir = '/fonts';

function isolationProblem(): boolean {
  // The game's threads need shared memory, which only a cross-origin isolated page has.
  if (globalThis.crossOriginIsolated) return false;
  const why = 'qel-page: the page must be served with Cross-Origin-Opener-Policy: same-origin and ' +
              'Cross-Origin-Embedder-Policy: require-corp (scripts/web --serve does)';
  console.error(why);
  addEventListener('DOMContentLoaded', () => {
    const note = document.createElement('p');
    note.setAttribute('role', 'alert');
    note.style.cssText = 'color:#fff;font:16px sans-serif;padding:1em';
    note.textContent = why.replace('qel-page: ', 'The game cannot start: ');
    document.body.prepend(note);
  });
  return true;
}

// The game's parameters, as NAME=VALUE arguments for its main.
function gameArguments(query: URLSearchParams): string[] {
  const args: string[] = [];
  for (const name of gameParameters) {
    const value = query.get(name);
    if (value !== null) args.push(name + '=' + value);
  }
  if (!query.has('size')) {
    // The page's own size, in device pixels, at start.
    const ratio = globalThis.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(innerWidth * ratio));
    const h = Math.max(1, Math.round(innerHeight * ratio));
    args.push('size=' + w + 'x' + h);
  }
  return args;
}

// The fonts that the content's texts need beyond the packed one (the game's fonts check names them),
// fetched from beside the page (the service worker keeps them) into the game's font folder. Those the
// same content needed at the last visit are fetched at once, while the game's code loads.
const fontsKey = 'qel-page-fonts';

function fontsLastNeeded(content: string): string[] {
  try {
    const kept = JSON.parse(localStorage.getItem(fontsKey) || '{}');
    return Array.isArray(kept[content]) ? kept[content].map(String) : [];
  } catch {
    return [];
  }
}

function rememberFonts(content: string, names: string[]): void {
  try {
    const kept = JSON.parse(localStorage.getItem(fontsKey) || '{}');
    kept[content] = names;
    localStorage.setItem(fontsKey, JSON.stringify(kept));
  } catch {
    // no storage: the next visit fetches them after the check again
  }
}

type FontFetch = Promise<Response>;

function fetchFont(name: string): FontFetch {
  return fetch(new URL('fonts/' + name, location.href));
}

async function fetchFonts(module: GameModule, dataDir: string, progress: Progress,
                          early: Map<string, FontFetch>): Promise<string[]> {
  const names = module.ccall('qel_fonts_wanted', 'string', ['string'], [dataDir]).split('\n').filter((n) => n);
  globalThis.qelPage.marks['fonts-named'] = Math.round(performance.now());
  makeFolder(module.FS, fontsDir);
  const loaded = new Map<string, number>();
  const totals = new Map<string, number>();
  const report = (): void => {
    let sum = 0;
    let total = 0;
    for (const n of names) {
      sum += loaded.get(n) || 0;
      total += totals.get(n) || 0;
    }
    progress.set('fonts', sum, total);
  };
  await Promise.all(names.map(async (name) => {
    try {
      const response = await (early.get(name) ?? fetchFont(name));
      if (!response.ok) throw new Error('HTTP status ' + response.status);
      countBytes(response, (bytes, total) => {
        loaded.set(name, bytes);
        totals.set(name, total);
        report();
      });
      module.FS.writeFile(fontsDir + '/' + name, new Uint8Array(await response.arrayBuffer()));
    } catch (e) {
      console.error('qel-page: the font ' + name + ' cannot be fetched (' + e + '): its text shows as empty boxes');
    }
  }));
  return names;
}

function start(): void {
  const page = pageState();
  if (isolationProblem()) return;
  const query = new URLSearchParams(location.search);
  const args = gameArguments(query);
  // Opened without game parameters, the page shows its own screens (the children to choose from);
  // choosing one opens the page again with child=NAME.
  const screens = !gameParameters.some((name) => query.has(name));
  const canvas = document.getElementById('canvas') as HTMLCanvasElement;
  const progress = new Progress(document);
  if (screens) canvas.hidden = true;
  else holdGestures(document);
  keepAwake(document, page);
  fullscreenOnTouch(document);
  registerWorker(page);
  void askPersistence(page);

  const module = (globalThis.Module = globalThis.Module || ({} as GameModule));
  let dataDir = '/data';
  // The voice, rate and pitch are the child's settings (?child=), as the game reads them. Home
  // leaves the game once the game's frame that sent it is over (leaving within it, the browser's
  // context could no longer be closed).
  let profileDir = dataDir;
  installDefaultHost(module, () => profileDir, () => setTimeout(() => goTo(new URLSearchParams()), 0));
  module.canvas = canvas;
  module.noInitialRun = true; // main runs once the data folder and its fonts are in place
  module.preRun = module.preRun || [];
  module.postRun = module.postRun || [];
  module.setStatus = (text) => progress.status(text);
  // Compiled while it downloads (and kept compiled by the browser for the next visit); the bytes
  // are counted on a copy of the response for the bar.
  module.instantiateWasm = (imports, receive) => {
    fetch('index.wasm', { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) throw new Error('index.wasm: HTTP status ' + response.status);
        countBytes(response, (loaded, total) => progress.set('wasm', loaded, total));
        return WebAssembly.instantiateStreaming(response, imports);
      })
      .then((result) => receive(result.instance, result.module))
      .catch((error) => console.error('qel-page: the game cannot be loaded: ' + error));
    return {};
  };
  mountKept(module);
  const dataUrl = query.get('data');
  const content = dataUrl ?? 'the demo';
  const early = new Map<string, FontFetch>();
  for (const name of fontsLastNeeded(content)) early.set(name, fetchFont(name));
  module.onRuntimeInitialized = () => {
    void (async () => {
      const mark = (name: string): void => void (page.marks[name] = Math.round(performance.now()));
      mark('runtime');
      dataDir = dataUrl ? await fetchData(module.FS, dataUrl) : keptDemo(module);
      profileDir = module.ccall('qel_profile_dir', 'string', ['string', 'string'], [dataDir, query.get('child') || '']) || dataDir;
      mark('data');
      if (screens) {
        showScreens(module, dataDir, progress);
        return;
      }
      // A child's folder is made at their first game (their sessions are written there).
      if (profileDir !== dataDir) {
        makeFolder(module.FS, dataDir + '/profiles');
        makeFolder(module.FS, profileDir);
      }
      page.fonts = await fetchFonts(module, dataDir, progress, early);
      rememberFonts(content, page.fonts);
      mark('fonts');
      keepWriting(module.FS, page);
      // The canvas is shown as large as the page allows. At every resize and turn of the tablet the
      // game takes the page's new size (in device pixels) and lays itself out again; it says so with
      // `layout`.
      const fit = (): void => {
        if (!canvas.width || !canvas.height) return;
        const scale = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
        canvas.style.width = Math.floor(canvas.width * scale) + 'px';
        canvas.style.height = Math.floor(canvas.height * scale) + 'px';
      };
      page.fit = fit;
      const resized = (): void => {
        const ratio = globalThis.devicePixelRatio || 1;
        page.wantedSize = Math.max(16, Math.round(innerWidth * ratio)) + 'x' + Math.max(16, Math.round(innerHeight * ratio));
        fit();
      };
      addEventListener('resize', resized);
      addEventListener('orientationchange', resized);
      module.callMain([...args, 'datadir=' + dataDir]);
      fit();
      // The bar goes once the game has drawn its first frame.
      requestAnimationFrame(() => requestAnimationFrame(() => progress.done()));
    })();
  };
}

// The page again with `query` (and the data folder it plays, if not the demo).
function goTo(query: URLSearchParams): void {
  const data = new URLSearchParams(location.search).get('data');
  if (data !== null) query.set('data', data);
  const search = query.toString();
  location.assign(location.pathname + (search ? '?' + search : ''));
}

function showScreens(module: GameModule, dataDir: string, progress: Progress): void {
  const profiles = new Profiles(module.FS, dataDir);
  profiles.removeTrial();
  {
    const home = document.createElement('qel-home') as HTMLElement & { profiles: Profiles; actions: unknown };
    home.profiles = profiles;
    home.actions = {
      play: (child: string) => goTo(new URLSearchParams({ child })),
      tryIt: async (_child: string, settings: Settings) => {
        profiles.prepareTrial(settings);
        await profiles.keep();
        goTo(new URLSearchParams({ child: trialFolder }));
      },
      schema: () => module.ccall('qel_settings_schema', 'string', [], []),
      checkSettings: (json: string) => {
        try {
          return JSON.parse(module.ccall('qel_check_settings', 'string', ['string'], [json]));
        } catch {
          return [];
        }
      },
    };
    document.body.append(home);
    progress.done();
  }
}

start();
