// The bar the page shows from its first byte until the game draws: the bytes of the WebAssembly, the
// packed data and the fonts the content needs, as they arrive. The bar itself is in index.html, so it
// is drawn before any script has run.

export class Progress {
  private readonly parts = new Map<string, { loaded: number; total: number }>();
  private readonly bar: HTMLElement | null;
  private readonly fill: HTMLElement | null;

  constructor(doc: Document) {
    this.bar = doc.getElementById('loading');
    this.fill = doc.getElementById('loading-fill');
  }

  // `total` 0: not known yet.
  set(part: string, loaded: number, total: number): void {
    this.parts.set(part, { loaded, total: Math.max(total, loaded) });
    let loadedSum = 0;
    let totalSum = 0;
    for (const p of this.parts.values()) {
      loadedSum += p.loaded;
      totalSum += p.total;
    }
    const share = totalSum > 0 ? loadedSum / totalSum : 0;
    const percent = Math.min(100, Math.round(share * 100));
    this.bar?.setAttribute('aria-valuenow', String(percent));
    if (this.fill) this.fill.style.width = percent + '%';
  }

  // The data package's loader reports "Downloading data... (LOADED/TOTAL)".
  status(text: string): void {
    const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    if (counts) this.set('data', Number(counts[1]), Number(counts[2]));
  }

  done(): void {
    this.bar?.remove();
  }
}

// Counts a response's bytes as they arrive, without consuming the response itself (which the
// browser compiles while it downloads, and keeps compiled for the next visit).
export function countBytes(response: Response, onBytes: (loaded: number, total: number) => void): void {
  const total = Number(response.headers.get('Content-Length') || 0);
  const body = response.clone().body;
  if (!body) return;
  const reader = body.getReader();
  let loaded = 0;
  const next = (): void => {
    reader.read().then(({ done, value }) => {
      if (done) return;
      loaded += value.byteLength;
      onBytes(loaded, total);
      next();
    }, () => {});
  };
  next();
}
