// The page's own screens, shown when it is opened without game parameters: the children on this
// device to choose from and "Play"; behind the gate, the grown-ups' area to add a child and change a
// child's settings.
import { LitElement, css, html, nothing } from 'lit';
import { nameProblem, type Profiles, type Settings } from './profiles';
import { gateMode, setGateMode, type GateMode } from './gate';
import { schemaProperties, type CheckProblem } from './settings';

type View = 'children' | 'grown-ups' | 'add' | 'settings';

export interface HomeActions {
  play(child: string): void;
  tryIt(child: string, settings: Settings): void;
  schema(): string; // the settings' JSON Schema, from the game
  checkSettings(json: string): CheckProblem[]; // the game's check of a settings text
}

export class QelHome extends LitElement {
  static styles = css`
    :host { display: block; position: fixed; inset: 0; overflow: auto; background: #14202c; color: #fff;
            font: 18px/1.4 'Noto Sans', sans-serif; touch-action: pan-y; user-select: text; -webkit-user-select: text; }
    main { max-width: 44em; margin: 0 auto; padding: 1em 1.5em 2em; }
    header { display: flex; justify-content: space-between; align-items: center; gap: 1em; flex-wrap: wrap; }
    h1 { font-size: 1.6em; margin: 0.4em 0; }
    h2 { font-size: 1.2em; margin: 0.8em 0 0.4em; }
    ul { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 0.8em; }
    .child { font: inherit; font-size: 1.3em; min-width: 7em; min-height: 3.4em; border-radius: 0.6em;
             border: 3px solid #5b7a99; background: #1c2a38; color: #fff; padding: 0.4em 1em; }
    .child[aria-pressed=true] { border-color: #ffd54f; background: #2e5a88; }
    button { font: inherit; padding: 0.5em 1.2em; min-height: 48px; border-radius: 0.5em; border: 2px solid #5b9bd5;
             background: #1c2a38; color: #fff; }
    .play { font-size: 1.5em; padding: 0.5em 2.5em; background: #2e7d32; border-color: #a5d6a7; }
    button:focus-visible, input:focus-visible { outline: 3px solid #ffd54f; outline-offset: 2px; }
    .row { display: flex; gap: 1em; flex-wrap: wrap; align-items: center; margin: 0.8em 0; }
    label { font-weight: 600; }
    input, select { font: inherit; padding: 0.3em; }
    .problem { color: #ff9e80; font-weight: 600; }
  `;

  profiles!: Profiles;
  actions!: HomeActions;
  private view: View = 'children';
  private kids: string[] = [];
  private chosen = '';
  private name = '';
  private nameError = '';
  private settingsOf = '';
  private settingsRead: Settings = {};
  private properties = {};

  connectedCallback(): void {
    super.connectedCallback();
    this.kids = this.profiles.list();
    const last = localStorage.getItem('qel-child');
    this.chosen = last && this.kids.includes(last) ? last : this.kids[0];
  }

  private show(view: View): void {
    this.view = view;
    this.requestUpdate();
    void this.updateComplete.then(() => (this.renderRoot.querySelector('h1') as HTMLElement | null)?.focus());
  }

  private choose(child: string): void {
    this.chosen = child;
    localStorage.setItem('qel-child', child);
    this.requestUpdate();
  }

  private async addChild(): Promise<void> {
    const problem = nameProblem(this.name, this.kids);
    if (problem) {
      this.nameError = problem;
      this.requestUpdate();
      (this.renderRoot.querySelector('#name') as HTMLElement | null)?.focus();
      return;
    }
    this.profiles.add(this.name);
    await this.profiles.keep();
    this.kids = this.profiles.list();
    this.choose(this.name);
    this.name = '';
    this.nameError = '';
    this.show('grown-ups');
  }

  private childList() {
    return html`<ul aria-label="Children">${this.kids.map((c) => html`<li>
      <button class="child" aria-pressed=${c === this.chosen ? 'true' : 'false'} @click=${() => this.choose(c)}>${c}</button>
    </li>`)}</ul>`;
  }

  private renderView() {
    switch (this.view) {
    case 'children':
      return html`<header><h1 tabindex="-1">Who is playing?</h1>
        <qel-gate @open=${() => this.show('grown-ups')}></qel-gate></header>
        ${this.childList()}
        <div class="row"><button class="play" @click=${() => this.actions.play(this.chosen)}>Play</button></div>`;
    case 'grown-ups':
      return html`<header><h1 tabindex="-1">Grown-ups</h1>
        <button @click=${() => this.show('children')}>Back</button></header>
        <h2>Children</h2>${this.childList()}
        <div class="row">
          <button @click=${() => { this.settingsOf = this.chosen; this.settingsRead = this.profiles.settings(this.chosen); this.properties = schemaProperties(this.actions.schema()); this.show('settings'); }}>Settings</button>
          <button @click=${() => this.show('add')}>Add a child</button>
        </div>
        <h2>This device</h2>
        <div class="row"><label for="gate">Way into the grown-ups' area</label>
          <select id="gate" @change=${(e: Event) => setGateMode((e.target as HTMLSelectElement).value as GateMode)}>
            <option value="hold" ?selected=${gateMode() === 'hold'}>Hold Grown-ups for three seconds</option>
            <option value="sum" ?selected=${gateMode() === 'sum'}>Type the answer to a sum</option>
          </select></div>`;
    case 'add':
      return html`<header><h1 tabindex="-1">Add a child</h1>
        <button @click=${() => this.show('grown-ups')}>Back</button></header>
        <form @submit=${(e: Event) => { e.preventDefault(); void this.addChild(); }}>
          <div class="row"><label for="name">Name</label>
            <input id="name" autocomplete="off" .value=${this.name} aria-invalid=${this.nameError ? 'true' : 'false'}
                   aria-describedby="name-problem"
                   @input=${(e: Event) => { this.name = (e.target as HTMLInputElement).value; this.nameError = ''; this.requestUpdate(); }}>
          </div>
          <p id="name-problem" class="problem" role="alert">${this.nameError || nothing}</p>
          <div class="row"><button type="submit">Save</button></div>
        </form>`;
    case 'settings':
      return html`<header><h1 tabindex="-1">Settings for ${this.settingsOf}</h1></header>
        <qel-settings .child=${this.settingsOf} .properties=${this.properties}
          .check=${(json: string) => this.actions.checkSettings(json)} .settings=${this.settingsRead}
          .save=${async (settings: Settings) => { this.profiles.writeSettings(this.settingsOf, settings); await this.profiles.keep(); }}
          @try=${(e: CustomEvent<Settings>) => this.actions.tryIt(this.settingsOf, e.detail)}
          @back=${() => this.show('grown-ups')}></qel-settings>`;
    }
  }

  render() {
    return html`<main>${this.renderView()}</main>`;
  }
}

customElements.define('qel-home', QelHome);
