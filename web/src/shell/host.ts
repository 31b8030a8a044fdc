// The default host, installed when the page has none before the game's script: every message in the
// console, and Speak values through the browser's speech synthesis, in the language of the text (or
// the one the settings name), at the settings' rate and pitch. With no voice of that language the
// browser's default voice speaks.
import type { GameModule } from './emscripten';

export interface Host {
  onMessage(json: string): void;
}

declare global {
  // eslint-disable-next-line no-var
  var qelHost: Host | undefined;
}

export interface Speech {
  language: string;
  rate: number;
  pitch: number;
}

// "ar 1 1" from the game: the language tag, rate and pitch.
export function parseSpeech(answer: string): Speech {
  const [language = '', rate = '1', pitch = '1'] = answer.split(' ');
  return { language, rate: Number(rate) || 1, pitch: Number(pitch) || 1 };
}

// The voice for `language` ("zh", "pt-BR"): one of exactly that tag, else one of its language, the
// local one first; null when none is installed.
export function chooseVoice(voices: readonly SpeechSynthesisVoice[], language: string): SpeechSynthesisVoice | null {
  const wanted = language.toLowerCase();
  const primary = wanted.split('-')[0];
  const tagOf = (v: SpeechSynthesisVoice): string => v.lang.toLowerCase().replace('_', '-');
  const ranked = voices
    .filter((v) => tagOf(v) === wanted || tagOf(v).split('-')[0] === primary)
    .sort((a, b) => Number(tagOf(b) === wanted) - Number(tagOf(a) === wanted) ||
                    Number(b.localService) - Number(a.localService));
  return ranked[0] ?? null;
}

// `settingsDir`: the folder whose settings.json the game plays with (the child's profile folder).
// The game's Home message (its settings button on the top picker) goes back to the page's screens.
export function installDefaultHost(module: GameModule, settingsDir: () => string, home: () => void): void {
  if (globalThis.qelHost) return;
  globalThis.qelHost = {
    onMessage(json: string) {
      console.log('qel-host: ' + json);
      let message: { Action?: string; Value?: unknown };
      try {
        message = JSON.parse(json);
      } catch {
        return;
      }
      if (message.Action === 'Home') {
        home();
        return;
      }
      const speech = globalThis.speechSynthesis;
      if (message.Action !== 'Speak' || !speech) return;
      const text = String(message.Value);
      const how = parseSpeech(module.ccall('qel_speech_for', 'string', ['string', 'string'], [settingsDir(), text]));
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = how.language;
      utterance.rate = how.rate;
      utterance.pitch = how.pitch;
      const voice = chooseVoice(speech.getVoices(), how.language);
      try {
        if (voice) utterance.voice = voice;
      } catch {
        // not one of the browser's own voices: its default speaks
      }
      globalThis.qelPage.spoken.push({ ...how, voice: voice?.name ?? null });
      speech.cancel();
      speech.speak(utterance);
    },
  };
}
