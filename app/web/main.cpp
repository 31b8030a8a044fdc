#include "check/FontReport.h"

#include "app/DemoCopy.h"
#include "app/web/PageCalls.h"
#include "app/web/PageOptions.h"
#include "app/web/WebRun.h"
#include "model/PlaySettings.h"
#include "platform/graphics/FontTable.h"
#include "platform/graphics/Resources.h"
#include "platform/host/SpeechVoice.h"

#include <simdjson.h>

#include <algorithm>
#include <cstdio>
#include <emscripten.h>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace
{

void Step(void* run)
{
    // An exception must not leave through the browser's loop, which would stop the game unsaid.
    try
    {
        static_cast<QEL::WebRun*>(run)->Frame();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "qel: %s\n", e.what());
        emscripten_cancel_main_loop();
    }
}

} // namespace

// The font files the content of `dataDir` needs beyond the packed one, one name a line: the page
// fetches them into /fonts before it starts the game. The fonts check finds the scripts of the texts
// (and the characters no font there has yet); each script names its files.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_fonts_wanted(const char* dataDir)
{
    static std::string names;
    names.clear();
    if (!QEL::LoadIcuData("/icu/icudt.dat"))
        return names.c_str();
    const QEL::FontReport report =
        QEL::FontReport::Of(dataDir, Platform::Resources::FontPathIn(Platform::Resources::DefaultRoot()));
    std::vector<std::string> files;
    auto want = [&](std::vector<std::string> own) {
        for (std::string& file : own)
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(std::move(file));
    };
    // Latin, Greek and Cyrillic are the packed font's: those scripts name no files.
    for (const QEL::FontReport::Script& script : report.scripts)
        want(Platform::FontTable::FilesFor(script.tag));
    std::set<std::string> missingTags;
    for (const QEL::FontReport::Missing& missing : report.missing)
        missingTags.insert(Platform::FontTable::ScriptOf(missing.codePoint));
    for (const std::string& tag : missingTags)
    {
        if (tag == "Zinh" || tag == "Zzzz") // marks go with their base's font; unassigned have none
            continue;
        std::vector<std::string> own = Platform::FontTable::FilesFor(tag);
        // What the packed font lacks of a script that names no files is in the common fallbacks.
        want(own.empty() ? Platform::FontTable::FilesFor("Zyyy") : own);
    }
    for (const std::string& file : files)
        names += file + "\n";
    return names.c_str();
}

// The packed demo's writable copy in `base` (the page's folder kept in IndexedDB), made, checked or
// refreshed as the desktop makes its own: the data folder to play, or "" when it cannot be made.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_prepare_demo(const char* source, const char* base)
{
    static std::string dir;
    QEL::LoadIcuData("/icu/icudt.dat"); // before any other use of ICU
    const QEL::DemoCopy::Result copy = QEL::DemoCopy::Prepare(source, base);
    if (!copy.notice.empty())
        std::fprintf(stderr, "qel: %s\n", copy.notice.c_str());
    if (copy.dir.empty())
        std::fprintf(stderr, "qel: the demo cannot be kept: %s\n", copy.error.c_str());
    dir = copy.dir;
    return dir.c_str();
}

// How the page's default host speaks `text` with the settings of `dataDir`: "LANGUAGE RATE PITCH",
// the language a BCP 47 tag for the browser's voices, rate and pitch as the browser takes them (1 is
// normal). The voice setting names the language; "auto", or no setting at all, takes the one of the
// text's script (the desktop's default espeak-ng voice is English, the page's the content's own).
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_speech_for(const char* dataDir, const char* text)
{
    struct Voice
    {
        std::string dir;
        std::string voice; // "" or "auto": by the text
        int rate = 175;
        int pitch = 50;
    };
    static Voice settings;
    static std::string answer;
    if (settings.dir != dataDir || settings.dir.empty())
    {
        settings = {dataDir};
        const QEL::PlaySettings read = QEL::PlaySettings::Read(dataDir, nullptr);
        settings.rate = read.rate;
        settings.pitch = read.pitch;
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        std::string_view named;
        if (parser.load(std::string(dataDir) + "/settings.json").get(root) == simdjson::SUCCESS &&
            root["voice"].get(named) == simdjson::SUCCESS)
            settings.voice = read.voice;
    }
    QEL::LoadIcuData("/icu/icudt.dat");
    std::string language = settings.voice.empty() || settings.voice == "auto"
                               ? Platform::SpeechVoice::For(text)
                               : settings.voice;
    // espeak-ng's voice names are languages, variants after a slash; Mandarin is the browsers' "zh".
    language = language.substr(0, language.find('/'));
    if (language == "cmn")
        language = "zh";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %.3g %.3g", settings.rate / 175.0, settings.pitch / 50.0);
    answer = language + numbers;
    return answer.c_str();
}

int main(int argc, char** argv)
{
    std::string error;
    std::optional<QEL::PageOptions> options =
        QEL::PageOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "qel: %s\n", error.c_str());
        return 2;
    }
    if (!QEL::LoadIcuData("/icu/icudt.dat"))
        return 1;
    // The page lives as long as the game: the run is never destroyed.
    auto* run = new QEL::WebRun();
    if (!run->Start(std::move(*options)))
        return 1;
    emscripten_set_main_loop_arg(&Step, run, 0, false);
    return 0;
}
