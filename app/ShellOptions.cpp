/*
 * Turns the command line into a ShellOptions, or into an exit code when the program should stop at
 * once. The helpers at the top judge one value's text at a time and share a convention: an empty
 * string means accepted, any other string is the error text. Parse binds the options to those
 * helpers, lets CLI11 read the arguments, and then applies the rules that span several options or
 * need a value split up. A broken rule of either kind ends as a CLI11 exception in the same
 * handler. Only after that are the optional, renderer and scene fields filled in.
 */
#include "app/ShellOptions.h"

#include "app/PointerLog.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

namespace QEL
{

namespace
{

// "WxH" with both sides from 16 to 16384 pixels.
std::string ParseSize(const std::string& text, int& width, int& height)
{
    // from_chars rather than sscanf: a side too large for an int is an error, not undefined.
    constexpr const char* Expected = "expected WIDTHxHEIGHT, e.g. 2400x1080, got ";
    constexpr const char* Bounds = "each side must be 16 to 16384 pixels, got ";
    const char* end = text.data() + text.size();
    int w = 0;
    int h = 0;
    // On overflow from_chars still moves past the digits and leaves w at 0, so "99999999999x100"
    // has the right shape and goes on to the bounds message further down. The test for the end
    // must come before the pointer is read, because "2400" alone stops at the end of the text.
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, w);
    if (widthError == std::errc::invalid_argument || afterWidth == end ||
        (*afterWidth != 'x' && *afterWidth != 'X'))
        return Expected + text;
    // Starts just after the x. "2400x" leaves nothing to read, which counts as an invalid
    // argument, and "2400x1080px" stops before the end; both are reported as a wrong shape.
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, h);
    if (heightError == std::errc::invalid_argument || afterHeight != end)
        return Expected + text;
    // Overflow of either side is only looked at here, together with the range. A negative side
    // such as "-5x100" is read as a number and is refused here too.
    if (widthError != std::errc() || heightError != std::errc() || w < 16 || h < 16 || w > 16384 || h > 16384)
        return Bounds + text;
    // The results are written only once both sides have passed, so a refused text leaves the
    // caller's values as they were.
    width = w;
    height = h;
    return {};
}

// A number of seconds: more than 0 and at most a year of game time (not-a-number would never be
// reached, and past that the frame count and the clock's steps lose their meaning).
constexpr double MaxSeconds = 365.0 * 24 * 3600;
const CLI::Validator PositiveSeconds(
    [](const std::string& text) -> std::string {
        double value = 0.0;
        // The isfinite test is what stops not-a-number: both comparisons with it are false, so
        // they would let it through. The limit is spelled out again as 31536000 in the message and
        // has to change along with MaxSeconds.
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0.0 ||
            value > MaxSeconds)
            return "expected a number of seconds above 0 and at most 31536000 (a year), got " + text;
        return {};
    },
    "SECONDS");

// A whole number of type T, at least `least`, written in digits only: the library's own conversion
// lets "-1" wrap round and a number too large for T saturate.
template <typename T> CLI::Validator WholeNumber(T least, const char* what)
{
    // The lambda keeps the pointer, not a copy of the words, so `what` must outlive the validator;
    // the callers pass string literals. T should be the type of the variable bound to the option,
    // so that a number accepted here also fits there.
    return CLI::Validator(
        [least, what](const std::string& text) -> std::string {
            T value = 0;
            const char* end = text.data() + text.size();
            auto [after, error] = std::from_chars(text.data(), end, value);
            // Reading has to end exactly at the end of the text. "0x10" gives 0 and stops at the
            // x, and "12a" stops at the a, so both are refused, as is "+5", since from_chars takes
            // no plus sign.
            if (text.empty() || text[0] == '-' || error != std::errc() || after != end || value < least)
                return std::string("expected ") + what + ", got " + text;
            return {};
        },
        "N");
}

// A folder that must be there already.
const CLI::Validator ExistingFolder(
    [](const std::string& text) -> std::string {
        // The overload with an error code reports a path that can't be examined as "not a folder"
        // instead of throwing a filesystem exception, which the handler in Parse doesn't catch.
        std::error_code error;
        if (!std::filesystem::is_directory(text, error))
            return "no folder " + text;
        return {};
    },
    "DIR");

// A file to be written: its folder must be there, so that a long run does not fail at its end.
const CLI::Validator WritableFilePath(
    [](const std::string& text) -> std::string {
        std::filesystem::path path(text);
        std::error_code error;
        if (text.empty() || std::filesystem::is_directory(path, error))
            return "expected a file name, got \"" + text + "\"";
        // For "out/last.png" the folder is "out". A bare "last.png" has an empty parent, meaning
        // the current folder, and needs no check. The file itself may exist already or not.
        std::filesystem::path folder = path.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            return "no folder " + folder.string() + " for " + text;
        return {};
    },
    "FILE");

// A folder that is made when missing: whatever stands at its path must be a folder.
const CLI::Validator FolderToMake(
    [](const std::string& text) -> std::string {
        std::error_code error;
        if (text.empty())
            return "expected a folder, got \"\"";
        // A path where nothing stands yet is accepted, and nothing is created at this point.
        if (std::filesystem::exists(text, error) && !std::filesystem::is_directory(text, error))
            return "expected a folder, got the file " + text;
        return {};
    },
    "DIR");

// A file written by --record: read whole here, so that a wrong one is a usage error before the game
// starts rather than a surprise at its first frame.
const CLI::Validator PointerRecording(
    [](const std::string& text) -> std::string {
        // This log serves only the check and is dropped afterwards; the option keeps the file's
        // path, not the events read.
        PointerLog log;
        std::string error;
        if (std::error_code ec; std::filesystem::is_directory(text, ec))
            return "expected a file written by --record, got the folder " + text;
        if (!log.Read(text, error))
            return error;
        return {};
    },
    "FILE");

// The conversation is stored as a plain string whose empty value stands for "not given", so an
// empty name on the command line could not be told from a missing option.
const CLI::Validator NotEmpty(
    [](const std::string& text) -> std::string {
        if (text.empty())
            return "expected a name, got an empty one";
        return {};
    },
    "NAME");

} // namespace

// exitCode is written only when nothing is returned; on success it keeps the caller's value.
std::optional<ShellOptions> ShellOptions::Parse(int argc, char** argv, int& exitCode)
{
    ShellOptions o;
    CLI::App app{"QEL desktop shell: runs the game scene in a window, or headless with screenshots"};
    // These locals hold values that need converting or that end in an optional field. The other
    // options write straight into `o`, whose initial values then serve as their defaults. This
    // size goes through ParseSize even when --size is absent, so it must itself be a valid size.
    std::string size = "2400x1080";
    long frames = 0;
    double seconds = 0.0;
    double every = 0.0;
    std::uint64_t seed = 0;
    std::string renderer = "default";
    std::string scene = "game";

    // Every mistake is one line on standard error and exit status 2, as for other command-line tools.
    app.failure_message(
        [](const CLI::App*, const CLI::Error& e) { return std::string("qel: ") + e.what() + "\n"; });

    app.add_option("--data", o.dataDir,
                   "data folder (content/ and images/); default: the demo, copied on first use into "
                   "$XDG_DATA_HOME/qel (or ~/.local/share/qel)")
        ->check(ExistingFolder);
    app.add_option("--profile", o.profileDir,
                   "the player's folder, holding settings.json and the session logs in logs/ (made when "
                   "missing); default: the data folder")
        ->check(FolderToMake);
    app.add_option("--assets", o.assetsDir, "built-in resources folder (Icons/, sounds/, fonts/)")
        ->check(ExistingFolder);
    app.add_option("--size", size, "screen size in pixels, WIDTHxHEIGHT")->capture_default_str();
    app.add_flag("--headless", o.headless, "no window: offscreen rendering and a simulated clock");
    // The option pointers are kept because the rules below ask whether an option was given, which
    // its value alone can't always tell.
    auto* framesOption = app.add_option("--frames", frames, "run this many frames, then exit")
                             ->check(WholeNumber<long>(1, "a number of frames above 0"));
    auto* secondsOption =
        app.add_option("--seconds", seconds, "run this many seconds of game time, then exit")
            ->check(PositiveSeconds);
    // Giving both limits is an error, so at most one of the frames and seconds fields is ever set.
    framesOption->excludes(secondsOption);
    app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame at exit")
        ->check(WritableFilePath);
    auto* dirOption = app.add_option("--screenshot-dir", o.screenshotDir, "folder for --screenshot-every")
                          ->check(FolderToMake);
    // The dependency goes one way: --screenshot-dir without --screenshot-every is accepted.
    app.add_option("--screenshot-every", every, "write a PNG every S seconds of game time")
        ->check(PositiveSeconds)
        ->needs(dirOption);
    // The upper bound in the message is the largest 64-bit unsigned value. One more makes
    // from_chars report an overflow, and 0 is a seed like any other.
    app.add_option("--seed", seed, "seed for every random source, for reproducible runs")
        ->check(WholeNumber<std::uint64_t>(0, "a whole number from 0 to 18446744073709551615"));
    app.add_option("--renderer", renderer,
                   "software or gles2 (default: accelerated in a window, software headless)")
        ->check(CLI::IsMember({"default", "software", "gles2"}));
    app.add_option("--messages", o.messagesFile,
                   "append every message to the host app to FILE, one line each, as it is sent")
        ->check(WritableFilePath);
    app.add_option("--scene", scene,
                   "what to show: the game (default), the engine showcase, the turn widgets (turn), or "
                   "floating sentence cards "
                   "over a slot row (cards), or one sentence on the game's board to play by hand (board)")
        ->check(CLI::IsMember({"game", "showcase", "turn", "cards", "board"}))
        ->capture_default_str();
    // Kept as one piece of text; here it is only checked that the board scene was chosen with it.
    app.add_option("--sentence", o.sentence,
                   "for --scene board: NAME:INDEX, sentence INDEX (from 0) of the conversation NAME in "
                   "the data folder's convs.json")
        ->capture_default_str();
    app.add_option("--conversation", o.conversation,
                   "play the conversation NAME of the data folder's convs.json first")
        ->check(NotEmpty);
    int autoplay = 0;
    auto* autoplayOption =
        app.add_option("--autoplay", autoplay,
                       "play by itself through the pointer; exit after N conversations have ended")
            ->check(WholeNumber<int>(1, "a number of conversations above 0"));
    // The default "drag" is already in the field, so only this option's count shows whether the
    // user chose a way of playing.
    auto* inputOption =
        app.add_option("--autoplay-input", o.autoplayInput,
                       "how --autoplay plays: drag the cards and swipe (drag), tap them and the speaking "
                       "figure (tap), Tab and Enter (keys), or wait for the scanning focus and press one "
                       "switch (scan, which turns scanning on)")
            ->check(CLI::IsMember({"drag", "tap", "keys", "scan"}))
            ->capture_default_str();
    app.add_option("--record", o.recordFile, "write every pointer event with its frame number to FILE")
        ->check(WritableFilePath);
    auto* replayOption = app.add_option("--replay", o.replayFile,
                                        "play back the pointer events of a --record FILE (same --seed)")
                             ->check(PointerRecording);
    auto* soakOption = app.add_option("--soak-report", o.soakReport,
                                      "append the engine's counts and the peak memory to FILE every "
                                      "--soak-every conversations")
                           ->check(WritableFilePath);
    app.add_option("--soak-every", o.soakEvery, "conversations between two lines of --soak-report")
        ->check(WholeNumber<int>(1, "a number of conversations above 0"))
        ->needs(soakOption)
        ->capture_default_str();
    app.add_option("--log", o.logFile,
                   "write the game's whole log to FILE, its debug lines too (standard error has the "
                   "warnings and errors)")
        ->check(WritableFilePath);
    app.add_flag("--verbose", o.verbose, "the game's debug lines on standard error too");
    app.add_flag("--speak", o.speak, "speak the texts the game asks the host to speak (needs espeak-ng)");
    // Each value joins a time and a size, so the texts are gathered first and taken apart after
    // the parse.
    std::vector<std::string> resizes;
    app.add_option("--resize-at", resizes,
                   "at T seconds of game time the screen takes the size WIDTHxHEIGHT, as a window resized "
                   "or a tablet turned (T:WxH; may be given more than once)");
    app.add_flag("--watch", o.watch,
                 "read the content files and settings.json again when they change: problems show on the "
                 "screen, the next picker plays the new content");

    try
    {
        // Throws for a request for help as well as for a mistake, so asking for help skips the
        // checks below.
        app.parse(argc, argv);
        // Throwing the library's own error sends this through the handler below, with the option's
        // name put in front: "--size 10x10" prints "qel: --size: each side must be 16 to 16384
        // pixels, got 10x10".
        if (std::string error = ParseSize(size, o.width, o.height); !error.empty())
            throw CLI::ValidationError("--size", error);
        for (const std::string& text : resizes)
        {
            ShellResize r;
            const std::size_t colon = text.find(':');
            // "2:1080x2400" has its colon at 1, giving the time 2 and the size "1080x2400". The
            // missing colon must be caught first: npos + 1 wraps to 0, and the whole text would
            // then be read as a size. Unlike --seconds, a time of 0 is allowed.
            if (colon == std::string::npos || !CLI::detail::lexical_cast(text.substr(0, colon), r.at) ||
                !std::isfinite(r.at) || r.at < 0.0)
                throw CLI::ValidationError("--resize-at",
                                           "expected SECONDS:WIDTHxHEIGHT, e.g. 2:1080x2400, got " + text);
            if (std::string error = ParseSize(text.substr(colon + 1), r.width, r.height); !error.empty())
                throw CLI::ValidationError("--resize-at", error);
            // Entries are neither sorted by time nor merged, so whoever reads the list can't
            // assume ascending times.
            o.resizes.push_back(r);
        }
        // The game's options mean nothing to a preview, and a preview would never end an autoplay.
        for (const char* option : {"--autoplay", "--conversation", "--soak-report", "--watch"})
            if (app.count(option) > 0 && scene != "game")
                throw CLI::ValidationError(option, "only for --scene game, not --scene " + scene);
        // How the autoplayer plays means nothing without it (a replay of a scanning session takes it
        // to turn scanning on).
        if (inputOption->count() > 0 && autoplayOption->count() == 0 && replayOption->count() == 0)
            throw CLI::ValidationError("--autoplay-input", "only with --autoplay N (or --replay FILE)");
        if (app.count("--sentence") > 0 && scene != "board")
            throw CLI::ValidationError("--sentence", "only for --scene board");
        // An --autoplay count is a sufficient limit here because the loop above has already
        // refused it for the previews; a headless preview therefore needs --frames or --seconds.
        if (o.headless && framesOption->count() == 0 && secondsOption->count() == 0 &&
            autoplayOption->count() == 0)
            throw CLI::ValidationError("--headless", "needs --frames N, --seconds S or --autoplay N, or it "
                                                     "would never end");
    }
    catch (const CLI::ParseError& e)
    {
        // Prints the help or the one-line message and returns the library's own code, which
        // differs by kind of error. Any code but success becomes 2.
        int status = app.exit(e);
        exitCode = status == static_cast<int>(CLI::ExitCodes::Success) ? 0 : 2;
        return std::nullopt;
    }
    // From here on a field is set only when its option was given, so an empty optional means "not
    // asked for" rather than 0.
    if (framesOption->count() > 0)
        o.frames = frames;
    if (secondsOption->count() > 0)
        o.seconds = seconds;
    if (app.count("--screenshot-every") > 0)
        o.screenshotEvery = every;
    if (autoplayOption->count() > 0)
        o.autoplay = autoplay;
    // Going by the count keeps "--seed 0" distinct from no seed at all.
    if (app.count("--seed") > 0)
        o.seed = seed;
    static const std::map<std::string, Platform::Renderer::Backend> backends{
        {"default", Platform::Renderer::Backend::Default},
        {"software", Platform::Renderer::Backend::Software},
        {"gles2", Platform::Renderer::Backend::Gles2}};
    // `at` throws on an unknown name, and this stands outside the try block. The IsMember list of
    // --renderer rules that out, so a new name has to be added to both the list and this map.
    o.renderer = backends.at(renderer);
    static const std::map<std::string, ShellScene> scenes{{"game", ShellScene::Game},
                                                          {"showcase", ShellScene::Showcase},
                                                          {"turn", ShellScene::Turn},
                                                          {"cards", ShellScene::Cards},
                                                          {"board", ShellScene::Board}};
    // The same pairing holds for --scene: its IsMember list and this map must name the same
    // scenes.
    o.scene = scenes.at(scene);
    return o;
}

} // namespace QEL
