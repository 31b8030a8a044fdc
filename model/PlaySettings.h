#pragma once

#include "model/ContentError.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// How the game is played, as the host app (or the shell's options) writes it to PROFILE_DIR/settings.json:
// one JSON object whose members all may be missing. Every value not given, or given badly, is the
// default below, so that a missing file plays the game as it always played. Read by the settings
// service at start-up and at every refresh, and by the authors' checker.
class PlaySettings
{
public:
    static constexpr const char* FileName = "settings.json";
    // A settings file is a few hundred bytes; more is not a settings file.
    static constexpr std::size_t MaxFileBytes = 1u << 20;

    // Reads `json` (a leading UTF-8 byte-order mark is skipped). Each bad value is recorded in
    // `problems` with its JSON path and the default it falls back to; a text that is not a JSON object
    // is one problem without a path, and every value is then the default.
    static PlaySettings Parse(std::string_view json, std::vector<ContentError>* problems);
    // The file in `profileFolder`; a missing file is the defaults and no problem.
    static PlaySettings Read(const std::string& profileFolder, std::vector<ContentError>* problems);
    // Every setting as one JSON object, in the form Parse reads back.
    std::string ToJson() const;

    bool tapToPlace = true;        // a tap on the attracted card sends it to its slot
    bool tapToSend = true;         // a tap on the speaking figure or the swipe hint sends the sentence
    float hintDelay = 5.0f;        // seconds from ready to the swipe hint; 0 shows it at once
    float holdTime = 0.0f;         // seconds a press must last before it counts
    float ignoreRepeat = 0.0f;     // seconds after a counted release in which presses are ignored
    bool releaseActivates = false; // a tap acts where and when it is released
    bool largeTargets = false;     // cards' colliders 20 % larger than drawn
    bool speakOnAttach = true;     // the sentence so far is spoken at every attachment
    bool scan = false;             // the focus moves by itself; one key (a switch) takes what it is on
    float scanInterval = 2.0f;     // seconds the scanning focus stays on each target
    std::string voice = "en"; // the desktop shell's espeak-ng voice; "auto": the voice of each text's script
    int rate = 175;           // words per minute, espeak-ng's 80..450
    int pitch = 50;           // espeak-ng's 0..99
    bool logSessions = true;  // every conversation played is kept in PROFILE_DIR/logs/
    bool anonymizeLogs = false; // those logs with shifted times and hashed free texts
    bool speakSentTwice = true; // the send speaks the sentence even when its last card just spoke it whole
    bool speakFocus = false;    // each target the focus ring lands on is spoken
    float exitHold = 0.0f;      // seconds the settings button must be held to hand back to the host
    float backHold = 0.0f;      // seconds the back button must be held to go up
    float cardScale = 1.0f;     // the sentence's cards, captions and slots, 0.75..1.5 times the default
    float buttonScale = 1.0f;   // the icon buttons' size, 1..2 times the default
    float captionScale = 1.0f;  // the captions' size, 1..2 times the default
    bool highContrast = false;  // solid caption backgrounds, black on white, outlines, strong water and walls
    bool history = false;       // a strip along the top keeps the sentences sent in this conversation
    bool undo = false;          // a long press on the last placed card of an unsent sentence takes it back
};

} // namespace QEL
