// The parts of the game's emscripten runtime that the page uses (exported by app/web/CMakeLists.txt).

export interface FileSystem {
  mkdir(path: string): void;
  mount(type: unknown, options: object, path: string): void;
  syncfs(populate: boolean, done: (error: unknown) => void): void;
  writeFile(path: string, data: Uint8Array): void;
  readFile(path: string): Uint8Array;
  rmdir(path: string): void;
  readdir(path: string): string[];
  stat(path: string): { size: number; mode: number };
  unlink(path: string): void;
  isDir(mode: number): boolean;
}

export interface GameModule {
  arguments?: string[];
  canvas?: HTMLCanvasElement;
  noInitialRun?: boolean;
  preRun: Array<() => void>;
  postRun: Array<() => void>;
  onRuntimeInitialized?: () => void;
  setStatus?: (text: string) => void;
  instantiateWasm?: (
    imports: WebAssembly.Imports,
    receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ) => object;
  FS: FileSystem;
  IDBFS: unknown;
  addRunDependency(id: string): void;
  removeRunDependency(id: string): void;
  callMain(args: string[]): void;
  ccall(name: string, returns: 'string', types: string[], args: unknown[]): string;
}

declare global {
  // eslint-disable-next-line no-var
  var Module: GameModule;
}

// A folder, made unless it is there already.
export function makeFolder(fs: FileSystem, path: string): void {
  try {
    fs.mkdir(path);
  } catch {
    // there already
  }
}

// Reads or writes the folders mounted from IndexedDB.
export function sync(fs: FileSystem, populate: boolean): Promise<void> {
  return new Promise((resolve, reject) => fs.syncfs(populate, (error) => (error ? reject(error) : resolve())));
}
