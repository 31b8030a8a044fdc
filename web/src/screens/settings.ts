// A child's settings as a form, made from the settings' JSON Schema (schema/settings.schema.json):
// each member a labelled control (its title) with its one-line help and default, in the group the
// schema names;
// a value outside the schema's limits is refused at its control with the reason. Members the form
// does not know are kept as they are.
import { LitElement, css, html, nothing } from 'lit';
import type { Settings } from './profiles';

interface Property {
  title?: string;
  description?: string;
  help?: string; // one line in plain words; the description says it all
  group?: string;
  type: string | string[];
  default?: unknown;
  minimum?: number;
  maximum?: number;
  minLength?: number;
  pattern?: string;
}

export type Properties = Record<string, Property>;

// A problem the game's own settings check finds (as the content check lists it).
export interface CheckProblem {
  severity: string;
  path?: string;
  message: string;
}

// The members of the settings' schema, as the game gives its text.
export function schemaProperties(text: string): Properties {
  try {
    const schema = JSON.parse(text) as { properties?: Properties };
    return schema.properties ?? {};
  } catch {
    return {};
  }
}

function kind(p: Property): string {
  const types = Array.isArray(p.type) ? p.type : [p.type];
  return types.find((t) => t !== 'null') ?? 'string';
}

// The groups in the order the schema first names them, each with its members in the schema's order.
export function groups(properties: Properties): Array<{ name: string; keys: string[] }> {
  const out: Array<{ name: string; keys: string[] }> = [];
  for (const [key, p] of Object.entries(properties)) {
    const name = p.group ?? 'other';
    let group = out.find((g) => g.name === name);
    if (!group) out.push((group = { name, keys: [] }));
    group.keys.push(key);
  }
  return out;
}

// The value `text` typed for `key` stands for, or the reason it is refused; '' is the default.
export function parseValue(p: Property, text: string): { value?: unknown; problem?: string } {
  const type = kind(p);
  if (text.trim() === '') return { value: undefined };
  if (type === 'number' || type === 'integer') {
    const n = Number(text);
    if (!Number.isFinite(n)) return { problem: 'A number, please.' };
    if (type === 'integer' && !Number.isInteger(n)) return { problem: 'A whole number, please.' };
    if (p.minimum !== undefined && n < p.minimum) return { problem: `At least ${p.minimum}.` };
    if (p.maximum !== undefined && n > p.maximum) return { problem: `At most ${p.maximum}.` };
    return { value: n };
  }
  if (p.minLength !== undefined && text.length < p.minLength) return { problem: `At least ${p.minLength} characters.` };
  if (p.pattern !== undefined && !new RegExp(p.pattern, 'u').test(text)) return { problem: 'This value is not one the setting takes.' };
  return { value: text };
}

function shown(value: unknown): string {
  if (value === true) return 'on';
  if (value === false) return 'off';
  return String(value);
}

export class QelSettings extends LitElement {
  static styles = css`
    :host { display: block; }
    fieldset { border: 1px solid #5b7a99; border-radius: 0.5em; margin: 0 0 1em; padding: 0.5em 1em; }
    legend { font-weight: bold; padding: 0 0.4em; text-transform: capitalize; }
    .row { display: grid; grid-template-columns: minmax(10em, 1fr) minmax(8em, 12em); gap: 0.2em 1em; padding: 0.5em 0;
           border-bottom: 1px solid #2d3e50; align-items: center; }
    .row:last-child { border-bottom: 0; }
    label { font-weight: 600; }
    .about { grid-column: 1 / -1; margin: 0; color: #c7d3df; font-size: 0.9em; }
    .problem { grid-column: 1 / -1; margin: 0; color: #ff9e80; font-weight: 600; }
    input[type=number], input[type=text] { font: inherit; padding: 0.3em; width: 100%; box-sizing: border-box; }
    input[type=checkbox] { width: 1.6em; height: 1.6em; justify-self: start; }
    input[aria-invalid=true] { outline: 3px solid #ff9e80; }
    .actions { display: flex; gap: 1em; flex-wrap: wrap; position: sticky; bottom: 0; background: #14202c; padding: 0.6em 0; }
    button { font: inherit; padding: 0.5em 1.2em; min-height: 48px; border-radius: 0.5em; border: 2px solid #5b9bd5;
             background: #1c2a38; color: #fff; }
    button:focus-visible, input:focus-visible { outline: 3px solid #ffd54f; outline-offset: 2px; }
    .note { color: #a5d6a7; }
  `;

  child = '';
  properties: Properties = {};
  // The game's check of a settings text: its errors refuse the settings, its warnings are shown.
  check: (json: string) => CheckProblem[] = () => [];
  save: (settings: Settings) => Promise<void> = async () => {};
  private original: Settings = {};
  private values: Settings = {};
  private texts: Record<string, string> = {};
  private problems: Record<string, string> = {};
  private note = '';

  set settings(settings: Settings) {
    this.original = settings;
    this.values = {};
    this.texts = {};
    for (const key of Object.keys(this.properties)) {
      const v = settings[key];
      if (v !== undefined && v !== null) {
        this.values[key] = v;
        this.texts[key] = String(v);
      }
    }
    this.problems = {};
    this.note = '';
    this.requestUpdate();
  }

  // The settings as they would be written: the file's own members kept, the form's over them.
  result(): Settings {
    const out: Settings = { ...this.original };
    for (const key of Object.keys(this.properties)) {
      if (this.values[key] === undefined) delete out[key];
      else out[key] = this.values[key];
    }
    return out;
  }

  private typed(key: string, text: string): void {
    this.texts[key] = text;
    const { value, problem } = parseValue(this.properties[key], text);
    if (problem) this.problems[key] = problem;
    else {
      delete this.problems[key];
      this.values[key] = value;
    }
    this.note = '';
    this.requestUpdate();
  }

  private ticked(key: string, on: boolean): void {
    this.values[key] = on;
    this.note = '';
    this.requestUpdate();
  }

  // Refused while a control holds a refused value: the first such control takes the focus.
  private send(name: 'save' | 'try'): void {
    const wrong = Object.keys(this.problems)[0];
    if (wrong) {
      (this.renderRoot.querySelector('#' + wrong) as HTMLElement | null)?.focus();
      this.note = 'Some settings are not right yet: see the red notes.';
      this.requestUpdate();
      return;
    }
    const settings = this.result();
    const problems = this.check(JSON.stringify(settings));
    const errors = problems.filter((p) => p.severity === 'error');
    const warnings = problems.filter((p) => p.severity !== 'error').map((p) => ' ' + p.message).join('');
    if (errors.length) {
      this.note = 'Not saved:' + errors.map((p) => ' ' + p.message).join('');
      this.requestUpdate();
      return;
    }
    if (name === 'try') {
      this.dispatchEvent(new CustomEvent('try', { detail: settings, bubbles: true, composed: true }));
      return;
    }
    // "Saved." only once the settings are kept.
    this.note = 'Saving…';
    this.requestUpdate();
    this.save(settings)
      .then(() => (this.note = 'Saved.' + (warnings ? ' Note:' + warnings : '')))
      .catch((error) => (this.note = 'Not saved: ' + error))
      .finally(() => this.requestUpdate());
  }

  private control(key: string) {
    const p = this.properties[key];
    const type = kind(p);
    const label = p.title ?? key;
    const problem = this.problems[key];
    const limits = p.minimum !== undefined && p.maximum !== undefined ? ` (from ${p.minimum} to ${p.maximum})` : '';
    const about = `${p.help ?? p.description ?? ''} Default: ${shown(p.default)}${limits}.`;
    const described = problem ? `${key}-about ${key}-problem` : `${key}-about`;
    let input;
    if (type === 'boolean') {
      const on = (this.values[key] ?? p.default) === true;
      input = html`<input type="checkbox" id=${key} .checked=${on} aria-describedby=${described}
                          @change=${(e: Event) => this.ticked(key, (e.target as HTMLInputElement).checked)}>`;
    } else {
      const numeric = type === 'number' || type === 'integer';
      input = html`<input type=${numeric ? 'number' : 'text'} id=${key} inputmode=${numeric ? 'decimal' : 'text'}
                          step=${type === 'integer' ? '1' : 'any'} placeholder=${shown(p.default)}
                          .value=${this.texts[key] ?? ''} aria-invalid=${problem ? 'true' : 'false'}
                          aria-describedby=${described}
                          @input=${(e: Event) => this.typed(key, (e.target as HTMLInputElement).value)}>`;
    }
    return html`<div class="row">
      <label for=${key}>${label}</label>${input}
      <p class="about" id=${key + '-about'}>${about}</p>
      ${problem ? html`<p class="problem" id=${key + '-problem'} role="alert">${problem}</p>` : nothing}
    </div>`;
  }

  render() {
    return html`<form novalidate @submit=${(e: Event) => { e.preventDefault(); this.send('save'); }}>
      ${groups(this.properties).map((g) => html`<fieldset><legend>${g.name}</legend>${g.keys.map((k) => this.control(k))}</fieldset>`)}
      <div class="actions">
        <button type="submit">Save</button>
        <button type="button" @click=${() => this.send('try')}>Try it</button>
        <button type="button" @click=${() => this.dispatchEvent(new CustomEvent('back', { bubbles: true, composed: true }))}>Back</button>
        <span class="note" role="status">${this.note}</span>
      </div>
    </form>`;
  }
}

customElements.define('qel-settings', QelSettings);
