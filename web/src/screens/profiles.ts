// The children on this device: each a profile folder DATA/profiles/NAME/ (settings.json, logs/) beside
// the content and pictures they share. The game reads a child's folder when started with child=NAME.
import { makeFolder, sync, type FileSystem } from '../shell/emscripten';

export const firstChild = 'Player';
// A trial of changed settings plays in a folder of its own, so that nothing of it is kept as the
// child's; names starting with a dot are never a child's.
export const trialFolder = '.try';

export type Settings = Record<string, unknown>;

// Why `name` cannot be a child's name, or null. The game takes it as one folder's name.
export function nameProblem(name: string, taken: readonly string[]): string | null {
  if (!name.trim()) return 'A name is needed.';
  if (name !== name.trim()) return 'No spaces before or after the name.';
  if (/[/\\]/.test(name)) return 'A name cannot hold / or \\.';
  if (name.startsWith('.')) return 'A name cannot start with a dot.';
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(name)) return 'A name cannot hold control characters.';
  if (new TextEncoder().encode(name).length > 100) return 'A name of at most 100 bytes, please.';
  if (taken.some((t) => t.toLowerCase() === name.toLowerCase())) return 'There is a child of that name already.';
  return null;
}

export class Profiles {
  constructor(private readonly fs: FileSystem, private readonly dataDir: string) {}

  private get root(): string {
    return this.dataDir + '/profiles';
  }

  folder(name: string): string {
    return this.root + '/' + name;
  }

  // The children, by name; on first use one child, so that the game can start at once.
  list(): string[] {
    makeFolder(this.fs, this.root);
    const names = this.fs.readdir(this.root).filter((n) => !n.startsWith('.') && this.fs.isDir(this.fs.stat(this.root + '/' + n).mode));
    if (names.length === 0) {
      this.add(firstChild);
      return [firstChild];
    }
    return names.sort((a, b) => a.localeCompare(b));
  }

  add(name: string): void {
    makeFolder(this.fs, this.root);
    makeFolder(this.fs, this.folder(name));
  }

  // The child's settings.json as an object; a missing or unreadable file is no settings (the game
  // says what is wrong with one when it starts).
  settings(name: string): Settings {
    try {
      const value = JSON.parse(new TextDecoder().decode(this.fs.readFile(this.folder(name) + '/settings.json')));
      return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
    } catch {
      return {};
    }
  }

  writeSettings(name: string, settings: Settings): void {
    this.add(name);
    this.fs.writeFile(this.folder(name) + '/settings.json', new TextEncoder().encode(JSON.stringify(settings, null, 2) + '\n'));
  }

  // A trial's folder holds the changed settings and nothing else.
  prepareTrial(settings: Settings): void {
    this.removeTree(this.folder(trialFolder));
    this.writeSettings(trialFolder, settings);
  }

  removeTrial(): void {
    this.removeTree(this.folder(trialFolder));
  }

  private removeTree(path: string): void {
    let names: string[];
    try {
      names = this.fs.readdir(path);
    } catch {
      return;
    }
    for (const n of names) {
      if (n === '.' || n === '..') continue;
      const p = path + '/' + n;
      if (this.fs.isDir(this.fs.stat(p).mode)) this.removeTree(p);
      else this.fs.unlink(p);
    }
    this.fs.rmdir(path);
  }

  // Written to IndexedDB before the page goes to the game.
  keep(): Promise<void> {
    return sync(this.fs, false);
  }
}
