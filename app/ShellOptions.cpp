#include "app/ShellOptions.h"

#include <CLI/CLI.hpp>

#include <map>

namespace QEL
{

namespace
{

// "WxH" with both sides from 16 to 16384 pixels.
std::string ParseSize(const std::string& text, int& width, int& height)
{
    int w = 0;
    int h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return "expected WIDTHxHEIGHT, e.g. 2400x1080";
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        return "each side must be 16 to 16384 pixels";
    width = w;
    height = h;
    return {};
}

} // namespace

std::optional<ShellOptions> ShellOptions::Parse(int argc, char** argv, int& exitCode)
{
    ShellOptions o;
    CLI::App app{"QEL desktop shell: runs the game scene in a window, or headless with screenshots"};
    std::string size = "2400x1080";
    long frames = 0;
    double seconds = 0.0;
    double every = 0.0;
    std::uint64_t seed = 0;
    std::string renderer = "default";

    app.add_option("--data", o.dataDir,
                   "data folder (content/ and images/); default: the demo, copied on first use into "
                   "$XDG_DATA_HOME/qel (or ~/.local/share/qel)");
    app.add_option("--assets", o.assetsDir, "built-in resources folder (Icons/, sounds/, fonts/)");
    app.add_option("--size", size, "screen size in pixels, WIDTHxHEIGHT")->capture_default_str();
    app.add_flag("--headless", o.headless, "no window: offscreen rendering and a simulated clock");
    auto* framesOption =
        app.add_option("--frames", frames, "run this many frames, then exit")->check(CLI::PositiveNumber);
    auto* secondsOption =
        app.add_option("--seconds", seconds, "run this many seconds of game time, then exit")
            ->check(CLI::PositiveNumber);
    framesOption->excludes(secondsOption);
    app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame at exit");
    auto* dirOption = app.add_option("--screenshot-dir", o.screenshotDir, "folder for --screenshot-every");
    app.add_option("--screenshot-every", every, "write a PNG every S seconds of game time")
        ->check(CLI::PositiveNumber)
        ->needs(dirOption);
    app.add_option("--seed", seed, "seed for every random source, for reproducible runs");
    app.add_option("--renderer", renderer,
                   "software or gles2 (default: accelerated in a window, software headless)")
        ->check(CLI::IsMember({"default", "software", "gles2"}));
    app.add_option("--messages", o.messagesFile,
                   "append every message to the host app to FILE, one line each, as it is sent");
    app.add_option("--scene", o.scene,
                   "what to show: the game (default), the engine showcase, the turn widgets (turn), or "
                   "floating sentence cards "
                   "over a slot row (cards), or one sentence on the game's board to play by hand (board)")
        ->check(CLI::IsMember({"game", "showcase", "turn", "cards", "board"}))
        ->capture_default_str();
    app.add_option("--sentence", o.sentence,
                   "for --scene board: NAME:INDEX, sentence INDEX (from 0) of the conversation NAME in "
                   "the data folder's convs.json")
        ->capture_default_str();
    app.add_option("--conversation", o.conversation,
                   "play the conversation NAME of the data folder's convs.json first");
    int autoplay = 0;
    auto* autoplayOption =
        app.add_option("--autoplay", autoplay,
                       "play by itself through the pointer; exit after N conversations have ended")
            ->check(CLI::PositiveNumber);
    app.add_option("--autoplay-input", o.autoplayInput,
                   "how --autoplay plays: drag the cards and swipe (drag), tap them and the speaking "
                   "figure (tap), Tab and Enter (keys), or wait for the scanning focus and press one "
                   "switch (scan, which turns scanning on)")
        ->check(CLI::IsMember({"drag", "tap", "keys", "scan"}))
        ->capture_default_str();
    app.add_option("--record", o.recordFile, "write every pointer event with its frame number to FILE");
    app.add_option("--replay", o.replayFile, "play back the pointer events of a --record FILE (same --seed)");
    app.add_flag("--speak", o.speak, "speak the texts the game asks the host to speak (needs espeak-ng)");

    try
    {
        app.parse(argc, argv);
        if (std::string error = ParseSize(size, o.width, o.height); !error.empty())
            throw CLI::ValidationError("--size", error);
        if (o.headless && framesOption->count() == 0 && secondsOption->count() == 0 &&
            autoplayOption->count() == 0)
            throw CLI::ValidationError("--headless", "needs --frames N, --seconds S or --autoplay N, or it "
                                                     "would never end");
    }
    catch (const CLI::ParseError& e)
    {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (framesOption->count() > 0)
        o.frames = frames;
    if (secondsOption->count() > 0)
        o.seconds = seconds;
    if (app.count("--screenshot-every") > 0)
        o.screenshotEvery = every;
    if (autoplayOption->count() > 0)
        o.autoplay = autoplay;
    if (app.count("--seed") > 0)
        o.seed = seed;
    static const std::map<std::string, Platform::Renderer::Backend> backends{
        {"default", Platform::Renderer::Backend::Default},
        {"software", Platform::Renderer::Backend::Software},
        {"gles2", Platform::Renderer::Backend::Gles2}};
    o.renderer = backends.at(renderer);
    return o;
}

} // namespace QEL
