// The way into the grown-ups' area: the "Grown-ups" button held for three seconds (by pointer, or by
// Space or Enter held down), its fill growing as it is held; let go early and it empties.
import { LitElement, css, html } from 'lit';

export const holdSeconds = 3;

export class QelGate extends LitElement {
  static styles = css`
    button { position: relative; overflow: hidden; font: inherit; padding: 0.6em 1.2em; border-radius: 0.5em;
             border: 2px solid #5b9bd5; background: #1c2a38; color: #fff; touch-action: none; min-height: 48px; }
    .fill { position: absolute; left: 0; top: 0; bottom: 0; background: #5b9bd5; opacity: 0.6; pointer-events: none; }
    .label { position: relative; }
    button:focus-visible { outline: 3px solid #ffd54f; outline-offset: 2px; }
  `;

  private started: number | null = null;
  private fraction = 0;
  private frame = 0;

  private begin(): void {
    if (this.started !== null) return;
    this.started = performance.now();
    const tick = (): void => {
      if (this.started === null) return;
      this.fraction = Math.min(1, (performance.now() - this.started) / (holdSeconds * 1000));
      this.requestUpdate();
      if (this.fraction >= 1) {
        this.reset();
        this.dispatchEvent(new CustomEvent('open', { bubbles: true, composed: true }));
        return;
      }
      this.frame = requestAnimationFrame(tick);
    };
    this.frame = requestAnimationFrame(tick);
  }

  private reset(): void {
    this.started = null;
    this.fraction = 0;
    cancelAnimationFrame(this.frame);
    this.requestUpdate();
  }

  private key(event: KeyboardEvent, down: boolean): void {
    if (event.key !== ' ' && event.key !== 'Enter') return;
    event.preventDefault();
    if (down && !event.repeat) this.begin();
    else if (!down) this.reset();
  }

  render() {
    const percent = Math.round(this.fraction * 100);
    return html`<button
      aria-describedby="how"
      @pointerdown=${(e: PointerEvent) => { (e.target as Element).setPointerCapture?.(e.pointerId); this.begin(); }}
      @pointerup=${() => this.reset()}
      @pointercancel=${() => this.reset()}
      @lostpointercapture=${() => this.reset()}
      @keydown=${(e: KeyboardEvent) => this.key(e, true)}
      @keyup=${(e: KeyboardEvent) => this.key(e, false)}
      @blur=${() => this.reset()}
      @contextmenu=${(e: Event) => e.preventDefault()}
    ><span class="fill" style="width:${percent}%"></span><span class="label">Grown-ups</span></button>
    <span id="how" hidden>Hold for ${holdSeconds} seconds</span>
    <span role="progressbar" aria-label="Holding Grown-ups" aria-valuemin="0" aria-valuemax="100"
          aria-valuenow=${percent} ?hidden=${this.started === null}></span>`;
  }
}

customElements.define('qel-gate', QelGate);
