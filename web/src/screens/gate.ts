// The way into the grown-ups' area: the "Grown-ups" button held for three seconds (by pointer, or by
// Space or Enter held down), its fill growing as it is held; let go early and it empties. Or, as a
// setting of the device (`gateMode`), a sum of two two-digit numbers to type.
import { LitElement, css, html } from 'lit';

export const holdSeconds = 3;

export type GateMode = 'hold' | 'sum';
const modeKey = 'qel-gate';

export function gateMode(): GateMode {
  return localStorage.getItem(modeKey) === 'sum' ? 'sum' : 'hold';
}

export function setGateMode(mode: GateMode): void {
  localStorage.setItem(modeKey, mode);
}

function twoDigits(): number {
  return 11 + Math.floor(Math.random() * 39);
}

export class QelGate extends LitElement {
  static styles = css`
    button { position: relative; overflow: hidden; font: inherit; padding: 0.6em 1.2em; border-radius: 0.5em;
             border: 2px solid #5b9bd5; background: #1c2a38; color: #fff; touch-action: none; min-height: 48px; }
    .fill { position: absolute; left: 0; top: 0; bottom: 0; background: #5b9bd5; opacity: 0.6; pointer-events: none; }
    .label { position: relative; }
    form { display: flex; gap: 0.6em; align-items: center; flex-wrap: wrap; }
    label { font-weight: 600; }
    input { font: inherit; width: 4em; padding: 0.3em; }
    #wrong { color: #ff9e80; font-weight: 600; }
    button:focus-visible { outline: 3px solid #ffd54f; outline-offset: 2px; }
  `;

  private mode: GateMode = gateMode();
  private sum: [number, number] | null = null;
  private wrong = false;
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

  private open(): void {
    this.dispatchEvent(new CustomEvent('open', { bubbles: true, composed: true }));
  }

  private answer(event: Event): void {
    event.preventDefault();
    const input = this.renderRoot.querySelector('#answer') as HTMLInputElement;
    if (this.sum && Number(input.value.trim()) === this.sum[0] + this.sum[1] && input.value.trim() !== '') {
      this.sum = null;
      this.open();
      return;
    }
    // A new sum at each wrong answer: no guessing one sum's answer.
    this.sum = [twoDigits(), twoDigits()];
    this.wrong = true;
    input.value = '';
    this.requestUpdate();
  }

  private renderSum() {
    if (!this.sum) {
      return html`<button @click=${() => { this.sum = [twoDigits(), twoDigits()]; this.wrong = false; this.requestUpdate();
                                            void this.updateComplete.then(() => (this.renderRoot.querySelector('#answer') as HTMLElement).focus()); }}>
        <span class="label">Grown-ups</span></button>`;
    }
    return html`<form @submit=${(e: Event) => this.answer(e)}>
      <label for="answer">What is ${this.sum[0]} + ${this.sum[1]}?</label>
      <input id="answer" inputmode="numeric" autocomplete="off" aria-describedby="wrong">
      <button type="submit">Open</button>
      <span id="wrong" role="alert">${this.wrong ? 'Not that one: try this sum.' : ''}</span>
    </form>`;
  }

  render() {
    if (this.mode === 'sum') return this.renderSum();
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
