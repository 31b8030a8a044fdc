// The data folder kept across visits in IndexedDB (emscripten's IDBFS at /web-data): the packed demo's
// writable copy, or a `?data=URL` folder with what was last fetched of it. Its pictures and session
// logs are written back every two seconds while they change and when the page is left.
import { FileSystem, GameModule, makeFolder, sync } from './emscripten';
import type { PageState } from './page';

export const keptRoot = '/web-data';
const contentFiles = ['content/convs.json', 'content/topicsandconvs.json', 'content/convselectors.json', 'settings.json'];

// Mounts the kept folder and reads it back, before the game's runtime starts.
export function mountKept(module: GameModule): void {
  module.preRun.push(() => {
    const fs = module.FS;
    module.addRunDependency('qel-kept');
    fs.mkdir(keptRoot);
    fs.mount(module.IDBFS, {}, keptRoot);
    sync(fs, true)
      .catch((error) => console.error('qel-page: IndexedDB cannot be read: ' + error))
      .finally(() => module.removeRunDependency('qel-kept'));
  });
}

// The data folder to play: the demo's copy in the kept folder (made, checked or refreshed by the
// game's own code, as on the desktop), or the packed demo itself when no copy can be made.
export function keptDemo(module: GameModule): string {
  const dir = module.ccall('qel_prepare_demo', 'string', ['string', 'string'], ['/data', keptRoot]);
  return dir || '/data';
}

// A `?data=URL` folder: its content files fetched over what was kept (a 404 means absent; a network
// failure keeps the kept copy).
export async function fetchData(fs: FileSystem, url: string): Promise<string> {
  for (const dir of ['content', 'images']) makeFolder(fs, keptRoot + '/' + dir);
  const folder = new URL(url.endsWith('/') ? url : url + '/', location.href);
  for (const file of contentFiles) {
    const target = keptRoot + '/' + file;
    try {
      const response = await fetch(new URL(file, folder));
      if (response.ok) {
        fs.writeFile(target, new Uint8Array(await response.arrayBuffer()));
      } else if (response.status === 404) {
        try {
          fs.unlink(target);
        } catch {
          // never kept
        }
      } else {
        console.error('qel-page: ' + file + ': HTTP status ' + response.status + '; using the kept copy');
      }
    } catch (e) {
      console.log('qel-page: ' + file + ' not fetched (' + e + '); using the kept copy');
    }
  }
  return keptRoot;
}

// Names and sizes of every file under `dir`: what changed since the last write-back.
function signature(fs: FileSystem, dir: string): string {
  let out = '';
  let names: string[];
  try {
    names = fs.readdir(dir);
  } catch {
    return out;
  }
  for (const name of names) {
    if (name === '.' || name === '..') continue;
    const path = dir + '/' + name;
    const stat = fs.stat(path);
    out += fs.isDir(stat.mode) ? signature(fs, path) : path + ':' + stat.size + '\n';
  }
  return out;
}

// Writes the kept folder back whenever it changed (pictures downloaded, a session logged), and when
// the page is hidden or left. A write-back is one IndexedDB transaction: it lands whole or not at all,
// and the game itself writes each file to a temporary name first, so an interrupted one never loses
// an older log.
export function keepWriting(fs: FileSystem, page: PageState): void {
  let writing = false;
  let again = false;
  let last = signature(fs, keptRoot);
  // `changed`: a change the game made (counted in `page.kept`), not the folder as the page found it.
  const write = (changed = true): void => {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    sync(fs, false)
      .then(() => {
        if (!changed) return;
        page.kept = (page.kept || 0) + 1;
        console.log('qel-page: data folder kept in IndexedDB');
      })
      .catch((error) => console.error('qel-page: cannot keep the data folder in IndexedDB: ' + error))
      .finally(() => {
        writing = false;
        if (again) {
          again = false;
          write();
        }
      });
  };
  write(false); // the demo's copy as just made or refreshed
  setInterval(() => {
    const now = signature(fs, keptRoot);
    if (now !== last) {
      last = now;
      write();
    }
  }, 2000);
  addEventListener('pagehide', () => write());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') write();
  });
}

// Asks the browser not to clear the kept folder under storage pressure; headless browsers say no.
export async function askPersistence(page: PageState): Promise<void> {
  try {
    page.persisted = (await navigator.storage?.persist?.()) ?? false;
  } catch {
    page.persisted = false;
  }
}
