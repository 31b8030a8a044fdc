// The page around the game (run before the game's own JavaScript): the page parameters, the data
// folder (the packed demo, or ?data=URL kept in IndexedDB), the default host, and the milestones.
(function () {
  'use strict';
  // The game's worker threads load this script too: the page is the main thread's only.
  if (typeof window === 'undefined' || typeof document === 'undefined') return;
  // The game's threads need shared memory, which only a cross-origin isolated page has.
  if (!globalThis.crossOriginIsolated) {
    const why = 'qel-page: the page must be served with Cross-Origin-Opener-Policy: same-origin and ' +
                'Cross-Origin-Embedder-Policy: require-corp (scripts/web --serve does)';
    console.error(why);
    addEventListener('DOMContentLoaded', () => {
      const note = document.createElement('p');
      note.style.cssText = 'color:#fff;font:16px sans-serif;padding:1em';
      note.textContent = why.replace('qel-page: ', 'The game cannot start: ');
      document.body.prepend(note);
    });
  }
  const query = new URLSearchParams(globalThis.location ? location.search : '');
  const gameParameters = ['conversation', 'autoplay', 'seed', 'input', 'size', 'frames'];
  const args = [];
  for (const name of gameParameters) {
    if (query.has(name)) args.push(name + '=' + query.get(name));
  }
  const canvas = document.getElementById('canvas');
  if (!query.has('size')) {
    // The page's own size, in device pixels, at start.
    const ratio = globalThis.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(innerWidth * ratio));
    const h = Math.max(1, Math.round(innerHeight * ratio));
    args.push('size=' + w + 'x' + h);
  }

  // The page's milestones, for an embedding page and for tests.
  const page = (globalThis.qelPage = globalThis.qelPage || {});
  page.startedAt = performance.now();
  page.onEvent = function (name, value) {
    if (name === 'picker' && page.pickerAt === undefined) {
      page.pickerAt = performance.now();
      console.log('qel-page: first picker after ' + Math.round(page.pickerAt) + ' ms');
    }
    if (name === 'frame-us') (page.frameUs = page.frameUs || []).push(value);
    if (name === 'audio') {
      page.audioStarted = true;
      console.log('qel-page: sound started');
    }
    if (name === 'layout') {
      (page.layouts = page.layouts || []).push(value);
      fit();
    }
    if (name === 'exit') {
      page.exitStatus = value;
      console.log('qel-page: exit ' + value);
    }
  };

  // The browser starts a page's sound only after a gesture: the game opens its audio at the first one.
  const gestured = (event) => {
    if (!event.isTrusted) return;
    page.gestured = true;
    for (const type of ['pointerdown', 'keydown', 'touchend']) removeEventListener(type, gestured, true);
  };
  for (const type of ['pointerdown', 'keydown', 'touchend']) addEventListener(type, gestured, true);

  // The default host: every message in the console, Speak values through the browser's voices.
  if (!globalThis.qelHost) {
    globalThis.qelHost = {
      onMessage(json) {
        console.log('qel-host: ' + json);
        let message;
        try {
          message = JSON.parse(json);
        } catch (e) {
          return;
        }
        const speech = globalThis.speechSynthesis;
        if (message.Action === 'Speak' && speech && speech.getVoices().length > 0) {
          speech.cancel();
          speech.speak(new SpeechSynthesisUtterance(String(message.Value)));
        }
      },
    };
  }

  const dataUrl = query.get('data');
  const contentFiles = ['content/convs.json', 'content/topicsandconvs.json', 'content/convselectors.json',
                        'settings.json'];
  let dataDir = '/data';
  let syncing = false;
  let synced = true;
  function persist() {
    // IndexedDB keeps the folder's pictures (under their MD5 names) and content for the next visit.
    if (syncing) return;
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error('qel-page: cannot keep the data folder in IndexedDB: ' + error);
      else if (!synced) {
        synced = true;
        page.kept = (page.kept || 0) + 1;
        console.log('qel-page: data folder kept in IndexedDB');
      }
    });
  }
  async function fetchData() {
    for (const file of contentFiles) {
      const target = dataDir + '/' + file;
      try {
        const folder = new URL(dataUrl.endsWith('/') ? dataUrl : dataUrl + '/', location.href);
        const response = await fetch(new URL(file, folder));
        if (response.ok) {
          FS.writeFile(target, new Uint8Array(await response.arrayBuffer()));
        } else if (response.status === 404) {
          try { FS.unlink(target); } catch (e) { /* never kept */ }
        } else {
          console.error('qel-page: ' + file + ': HTTP status ' + response.status + '; using the kept copy');
        }
      } catch (e) {
        console.log('qel-page: ' + file + ' not fetched (' + e + '); using the kept copy');
      }
    }
  }

  // The canvas is shown as large as the page allows. At every resize and turn of the tablet the game
  // takes the page's new size (in device pixels) and lays itself out again; it says so with `layout`.
  function fit() {
    if (!canvas.width || !canvas.height) return;
    const scale = Math.min(innerWidth / canvas.width, innerHeight / canvas.height);
    canvas.style.width = Math.floor(canvas.width * scale) + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) + 'px';
  }
  function resized() {
    const ratio = globalThis.devicePixelRatio || 1;
    page.wantedSize = Math.max(16, Math.round(innerWidth * ratio)) + 'x' +
                      Math.max(16, Math.round(innerHeight * ratio));
    fit();
  }
  addEventListener('resize', resized);
  addEventListener('orientationchange', resized);

  globalThis.Module = globalThis.Module || {};
  Module.arguments = args;
  Module.canvas = canvas;
  Module.preRun = Module.preRun || [];
  Module.postRun = Module.postRun || [];
  Module.postRun.push(fit);
  if (dataUrl) {
    dataDir = '/web-data';
    args.push('datadir=' + dataDir);
    Module.preRun.push(function () {
      addRunDependency('qel-data');
      FS.mkdir(dataDir);
      FS.mount(IDBFS, {}, dataDir);
      FS.syncfs(true, async (error) => {
        if (error) console.error('qel-page: IndexedDB cannot be read: ' + error);
        for (const dir of ['content', 'images']) {
          try { FS.mkdir(dataDir + '/' + dir); } catch (e) { /* kept from a visit before */ }
        }
        await fetchData();
        removeRunDependency('qel-data');
        // Pictures land as the game downloads them, and each conversation played adds lines to the
        // month's session log: keep them every two seconds and on leaving.
        let lastState = '';
        const logBytes = () => {
          try {
            return FS.readdir(dataDir + '/logs').filter((name) => name.endsWith('.jsonl'))
              .reduce((sum, name) => sum + FS.stat(dataDir + '/logs/' + name).size, 0);
          } catch (e) { return 0; }
        };
        setInterval(() => {
          const state = FS.readdir(dataDir + '/images').length + ':' + logBytes();
          if (state !== lastState) {
            lastState = state;
            synced = false;
            persist();
          }
        }, 2000);
        addEventListener('pagehide', persist);
      });
    });
  }
})();
