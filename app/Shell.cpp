#include "app/Shell.h"

#include "app/Autoplayer.h"
#include "app/BoardPreview.h"
#include "app/CardsPreview.h"
#include "app/ContentWatch.h"
#include "app/DemoCopy.h"
#include "app/GameRun.h"
#include "app/LoadingProgress.h"
#include "app/PointerLog.h"
#include "app/Showcase.h"
#include "app/TurnPreview.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "model/PlaySettings.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/FileAccess.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineCounts.h"
#include "platform/core/FramePacer.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/EventPump.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Resources.h"
#include "platform/host/DesktopHost.h"
#include "platform/net/DataFolder.h"
#include "platform/net/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace QEL
{

namespace
{

bool HasDisplay()
{
    // An explicit SDL driver (offscreen, kmsdrm, ...) is the user's choice: let SDL try it.
    for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

void SayHowToRunHeadless(const std::string& reason)
{
    std::fprintf(stderr,
                 "qel: %s\n"
                 "qel: to run without a display, add --headless with a limit, e.g.\n"
                 "       qel --headless --seconds 3 --screenshot out.png\n"
                 "     or run the window under a virtual display: xvfb-run -a qel --frames 100\n",
                 reason.c_str());
}

bool Save(const Platform::Renderer& renderer, const std::string& path)
{
    std::string error;
    if (renderer.SaveScreenshot(path, &error))
        return true;
    std::fprintf(stderr, "qel: cannot write the screenshot %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// The frames follow the screen's size once the engine has taken a new one; false (said on standard
// error) when they cannot.
bool FollowScreen(Platform::Engine& engine, Platform::Renderer& renderer)
{
    const Platform::Screen& screen = engine.GetService<Platform::Screen>();
    if (renderer.Width() == screen.Width() && renderer.Height() == screen.Height())
        return true;
    std::string error;
    if (renderer.Resize(screen.Width(), screen.Height(), &error))
        return true;
    std::fprintf(stderr, "qel: cannot draw at %dx%d: %s\n", screen.Width(), screen.Height(), error.c_str());
    return false;
}

} // namespace

// What a session writes and reads besides the screen: the recording of its input, the replay of
// an earlier one, and the soak report.
struct Shell::Recording
{
    PointerLog record;
    PointerLog replay;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> soak{nullptr, &std::fclose};
    std::string soakLost; // why a line of the soak report was lost, said once
};

int Shell::Run()
{
    // Opened first and closed last: the scene's teardown still logs.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile{nullptr, &std::fclose};
    if (!_options.logFile.empty())
    {
        using Platform::FileAccess;
        std::string why;
        logFile.reset(FileAccess::OpenOutputStream(_options.logFile, FileAccess::Mode::Replace,
                                                   FileAccess::Named::ByUser, why));
        if (logFile == nullptr)
        {
            std::fprintf(stderr, "qel: --log %s: %s\n", _options.logFile.c_str(), why.c_str());
            return 2;
        }
    }
    struct LogRouting
    {
        LogRouting(std::FILE* file, bool verbose)
        {
            Platform::Log::SetFile(file);
            Platform::Log::SetVerbose(verbose);
        }
        ~LogRouting()
        {
            Platform::Log::SetFile(nullptr);
            Platform::Log::SetVerbose(false);
        }
    } routing(logFile.get(), _options.verbose);

    if (auto status = PrepareDataFolder())
        return *status;
    int status = 0;
    std::unique_ptr<Platform::Renderer> renderer = OpenRenderer(status);
    if (renderer == nullptr)
        return status;
    std::unique_ptr<Platform::DesktopHost> host = InstallHost();
    if (host != nullptr && !host->OpenError().empty())
    {
        std::fprintf(stderr, "qel: --messages %s: %s\n", _options.messagesFile.c_str(),
                     host->OpenError().c_str());
        return 2;
    }

    // Headless runs take exact 1/60 s steps, so the same options give the same pictures.
    Platform::Engine engine(_options.headless ? Platform::Clock::Simulated(1.0f / 60.0f)
                                              : Platform::Clock::Real());
    // The effects' source and every per-call generator (option orders, distractors) of the game.
    if (_options.seed)
        engine.GetService<Platform::RandomSource>().Seed(*_options.seed);
    engine.GetService<Platform::Screen>().SetSize(_options.width, _options.height);
    engine.GetService<Platform::DataFolder>().SetPath(_options.dataDir);
    engine.GetService<Platform::DataFolder>().SetProfilePath(_options.profileDir);
    // What a killed picture write or import left in the images folder goes at the start.
    Platform::Files::RemoveLeftovers(_options.dataDir + "/images");
    if (!_options.assetsDir.empty())
        engine.GetService<Platform::Resources>().SetRoot(_options.assetsDir);
    GameRun* game = nullptr;
    if (auto failed = BuildScene(engine, game))
        return *failed;
    Platform::EventPump events(*renderer);

    // The game waits for its pictures inside a frame: keep the window alive and show progress. The
    // game's scene is mid-update then and is not drawn; the events are only queued (the frame after
    // the wait takes them), and a resize waits for the loop too.
    LoadingProgress loading(engine);
    Waited waited;
    engine.GetService<CardImage>().SetWaitHook([&](int ready, int total) {
        loading.Show(ready, total);
        if (_options.headless)
            return;
        waited.quit = !events.Poll(engine.GetInput()) || waited.quit;
        waited.resized = events.WindowResized() || waited.resized;
        renderer->Draw(loading.GetScene());
        renderer->Present();
    });

    long frames = 0;
    Recording recording;
    if (auto failed = OpenRecording(engine, recording, frames))
        status = *failed;
    else
        status = Loop(engine, *renderer, events, game, loading, recording, waited, frames);
    engine.GetService<CardImage>().SetWaitHook(nullptr);
    engine.GetInput().SetRecorder(nullptr);
    engine.GetInput().SetKeyRecorder(nullptr);
    Platform::AudioDevice::Get().Close();
    // A file the session wrote that lost lines (each said once as it happened) fails the run; the log
    // cannot say so itself, so its loss is said here.
    const bool logLost = logFile != nullptr && std::ferror(logFile.get()) != 0;
    if (logLost)
        std::fprintf(stderr, "qel: cannot write %s: lines of the log are lost\n", _options.logFile.c_str());
    const bool lost = !recording.record.LostWrite().empty() || !recording.soakLost.empty() ||
                      (host != nullptr && !host->LostWrite().empty()) || logLost;
    return status == 0 && lost ? 1 : status;
}

std::optional<int> Shell::PrepareDataFolder()
{
    if (_options.dataDir.empty())
    {
        // A shared temporary folder would let another user of the machine write the content first.
        std::string unusable;
        const std::optional<std::filesystem::path> base = DemoCopy::BaseFromEnvironment(unusable);
        if (!base && !unusable.empty())
        {
            std::fprintf(stderr,
                         "qel: %s, so the demo has no folder of yours to be copied into; pass a data "
                         "folder: qel --data DIR (the demo: --data %s)\n",
                         unusable.c_str(), QEL_DEMO_DIR);
            return 2;
        }
        if (!base)
        {
            std::fprintf(
                stderr,
                "qel: neither HOME nor XDG_DATA_HOME is set, so the demo has no folder of "
                "yours to be copied into; pass a data folder: qel --data DIR (the demo: --data %s)\n",
                QEL_DEMO_DIR);
            return 2;
        }
        const DemoCopy::Result copy = DemoCopy::Prepare(QEL_DEMO_DIR, *base);
        if (copy.dir.empty())
        {
            std::fprintf(stderr, "qel: %s\n", copy.error.c_str());
            return 1;
        }
        if (!copy.notice.empty())
            std::fprintf(stderr, "qel: %s\n", copy.notice.c_str());
        _options.dataDir = copy.dir;
    }
    return std::nullopt;
}

std::unique_ptr<Platform::Renderer> Shell::OpenRenderer(int& status) const
{
    if (!_options.headless && !HasDisplay())
    {
        SayHowToRunHeadless("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        status = 2;
        return nullptr;
    }
    if (_options.screenshotEvery)
    {
        std::error_code error;
        std::filesystem::create_directories(_options.screenshotDir, error);
        if (error)
        {
            std::fprintf(stderr, "qel: cannot make %s: %s\n", _options.screenshotDir.c_str(),
                         error.message().c_str());
            status = 1;
            return nullptr;
        }
    }

    Platform::Renderer::Options ro;
    ro.width = _options.width;
    ro.height = _options.height;
    ro.window = !_options.headless;
    ro.backend = _options.renderer;
    ro.fullSizeFrame = !_options.screenshot.empty() || _options.screenshotEvery.has_value();
    for (const ShellResize& r : _options.resizes)
    {
        ro.maxWidth = std::max(ro.maxWidth, r.width);
        ro.maxHeight = std::max(ro.maxHeight, r.height);
    }
    ro.title = "QEL";
    if (!_options.assetsDir.empty())
        ro.fontPath = Platform::Resources::FontPathIn(_options.assetsDir);
    std::string error;
    std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::Create(ro, error);
    if (renderer == nullptr)
    {
        if (_options.headless)
        {
            std::fprintf(stderr, "qel: %s\n", error.c_str());
            status = 1;
            return nullptr;
        }
        SayHowToRunHeadless(error);
        status = 2;
    }
    return renderer;
}

std::unique_ptr<Platform::DesktopHost> Shell::InstallHost() const
{
    // The shell stands in for the host app: it records the messages and speaks what it is asked to.
    if (_options.messagesFile.empty() && !_options.speak)
        return nullptr;
    // The voice is the player's setting; the game itself reports a bad one on the screen.
    const QEL::PlaySettings voice = QEL::PlaySettings::Read(
        _options.profileDir.empty() ? _options.dataDir : _options.profileDir, nullptr);
    // "auto" speaks each text with the voice of its script.
    const bool perScript = voice.voice == "auto";
    std::vector<std::string> args{"-s", std::to_string(voice.rate), "-p", std::to_string(voice.pitch)};
    if (!perScript)
        args.insert(args.begin(), {"-v", voice.voice});
    auto host = std::make_unique<Platform::DesktopHost>(
        Platform::DesktopHost::Options{_options.messagesFile, _options.speak, "espeak-ng", args, perScript});
    host->Install();
    return host;
}

std::optional<int> Shell::BuildScene(Platform::Engine& engine, GameRun*& game) const
{
    switch (_options.scene)
    {
    case ShellScene::Game:
        game = &GameRun::Build(engine.GetScene(), _options.conversation);
        if (_options.autoplay)
        {
            game->StartAutoplayer(_options.seed.value_or(1), _options.autoplayInput);
        }
        // Also for the replay of a scanning session, which needs the same scan to land its presses.
        if (_options.autoplayInput == "scan")
            game->Focus()->alwaysScan = true;
        break;
    case ShellScene::Cards:
        CardsPreview::Build(engine.GetScene(), _options.dataDir);
        break;
    case ShellScene::Board:
        try
        {
            BoardPreview::Build(engine.GetScene(), _options.dataDir, _options.sentence, _options.headless);
        }
        catch (const std::invalid_argument& e)
        {
            // --sentence names no sentence of the content: a wrong option value.
            std::fprintf(stderr, "qel: %s\n", e.what());
            return 2;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "qel: %s\n", e.what());
            return 1;
        }
        break;
    case ShellScene::Turn:
        TurnPreview::Build(engine.GetScene());
        break;
    case ShellScene::Showcase:
        Showcase::Build(engine.GetScene());
        break;
    }
    return std::nullopt;
}

std::optional<int> Shell::OpenRecording(Platform::Engine& engine, Recording& recording,
                                        const long& frames) const
{
    if (!_options.recordFile.empty())
    {
        std::string why;
        if (!recording.record.OpenForWriting(_options.recordFile, why))
        {
            std::fprintf(stderr, "qel: --record %s: %s\n", _options.recordFile.c_str(), why.c_str());
            return 2;
        }
        PointerLog& log = recording.record;
        engine.GetInput().SetRecorder([&log, &frames](Platform::Input::Kind kind, Platform::Vec2 at) {
            log.Write(frames + 1, kind, at);
        });
        engine.GetInput().SetKeyRecorder(
            [&log, &frames](Platform::Key key) { log.WriteKey(frames + 1, key); });
    }
    if (!_options.replayFile.empty())
    {
        std::string why;
        if (!recording.replay.Read(_options.replayFile, why))
        {
            std::fprintf(stderr, "qel: %s\n", why.c_str());
            return 1;
        }
    }
    if (!_options.soakReport.empty())
    {
        using Platform::FileAccess;
        std::string why;
        recording.soak.reset(FileAccess::OpenOutputStream(_options.soakReport, FileAccess::Mode::Append,
                                                          FileAccess::Named::ByUser, why));
        if (recording.soak == nullptr)
        {
            std::fprintf(stderr, "qel: --soak-report %s: %s\n", _options.soakReport.c_str(), why.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

int Shell::Loop(Platform::Engine& engine, Platform::Renderer& renderer, Platform::EventPump& events,
                GameRun* game, LoadingProgress& loading, Recording& recording, Waited& waited,
                long& frames) const
{
    int nextSoakLine = _options.soakEvery;
    int settledFrames = 0;
    int shots = 0;
    double nextShot = _options.screenshotEvery.value_or(0.0);
    bool ok = true;
    bool running = true;
    std::FILE* soak = recording.soak.get();
    Platform::FramePacer pacer({renderer.RefreshRate(), renderer.HasVsync()});
    std::optional<ContentWatch> watch;
    if (_options.watch && game != nullptr)
        watch.emplace(_options.dataDir, _options.profileDir.empty() ? _options.dataDir : _options.profileDir);
    std::size_t nextResize = 0;
    while (running)
    {
        for (; nextResize < _options.resizes.size() &&
               _options.resizes[nextResize].at <= engine.GetClock().Time() + 1e-9;
             ++nextResize)
            engine.Resize(_options.resizes[nextResize].width, _options.resizes[nextResize].height);
        if (!_options.headless)
        {
            running = events.Poll(engine.GetInput()) && !waited.quit;
            // A window resized or turned by its user lays the game out again at its new shape.
            if (events.WindowResized() || std::exchange(waited.resized, false))
            {
                int width = 0;
                int height = 0;
                renderer.ScreenSizeForWindow(width, height);
                engine.Resize(width, height);
            }
            // Autoplay and a replay play at the full rate too: someone is watching them play. So does
            // a running tween (a sentence driving off, a card flying to its place): more than drift.
            const bool playing = _options.autoplay.has_value() || !_options.replayFile.empty();
            const bool animating = engine.GetScene().Tweens().ActiveCount() > 0;
            pacer.FrameStarted(engine.GetClock().RealTimeSinceStartup(),
                               events.HadInput() || playing || animating);
        }
        recording.replay.QueueFrame(frames + 1, engine.GetInput());
        engine.Frame();
        if (!FollowScreen(engine, renderer))
            return 1;
        // The label belongs to the wait, which drew its own frames: the frame that follows shows the
        // pictures it waited for.
        loading.Hide();
        ++frames;
        // Twice a second at the full rate: an author sees the change about as soon as the file is saved.
        if (watch && frames % 30 == 0)
            if (const std::vector<std::string> changed = watch->Poll(); !changed.empty())
            {
                std::string names;
                for (const std::string& file : changed)
                    names += (names.empty() ? "" : ", ") + file;
                std::fprintf(stderr, "qel: %s changed: reading the content again\n", names.c_str());
                game->ContentChanged();
            }
        if (game != nullptr && game->UnknownConversation())
        {
            std::fprintf(stderr, "qel: --conversation: the content has no conversation named \"%s\"\n",
                         _options.conversation.c_str());
            return 2;
        }
        // The last end's reward is rubbed off and done first, so the run ends back on a picker.
        const bool played =
            game != nullptr && _options.autoplay && game->Ended() >= *_options.autoplay && game->Settled();
        // Sampled a second after the game is back on a picker with the reward gone, its cards in the
        // water by then, so that every line finds the game alike.
        settledFrames = game != nullptr && game->Settled() ? settledFrames + 1 : 0;
        // A player that gave up (nothing left to play, or no way to play it) ends the run at once.
        const bool gaveUp =
            game != nullptr && game->autoplayer != nullptr && !game->autoplayer->GaveUp().empty();
        bool last = !running || LimitReached(engine, frames) || played || gaveUp;
        if (soak != nullptr && game != nullptr && game->Ended() >= nextSoakLine &&
            (settledFrames >= 60 || last))
        {
            const bool written =
                std::fprintf(soak, "conversations=%d frames=%ld %s sprite_textures=%zu text_textures=%zu\n",
                             game->Ended(), frames, Platform::EngineCounts::Of(engine).ToLine().c_str(),
                             renderer.SpriteTextures(), renderer.TextTextures()) > 0 &&
                std::fflush(soak) == 0;
            if (!written && recording.soakLost.empty())
            {
                recording.soakLost = std::strerror(errno);
                std::fprintf(stderr, "qel: cannot write %s: %s; the report's lines from here on are lost\n",
                             _options.soakReport.c_str(), recording.soakLost.c_str());
            }
            while (nextSoakLine <= game->Ended())
                nextSoakLine += _options.soakEvery;
        }
        bool periodic = _options.screenshotEvery && engine.GetClock().Time() + 1e-9 >= nextShot;
        bool atExit = last && !_options.screenshot.empty();

        // Headless frames that nobody sees are not drawn: the scene runs the same without them.
        if (!_options.headless || periodic || atExit)
            renderer.Draw(engine.GetScene());
        if (periodic)
        {
            char name[32];
            std::snprintf(name, sizeof name, "shot-%04d.png", ++shots);
            ok = Save(renderer, (std::filesystem::path(_options.screenshotDir) / name).string()) && ok;
            while (nextShot <= engine.GetClock().Time() + 1e-9)
                nextShot += *_options.screenshotEvery;
        }
        if (atExit)
            ok = Save(renderer, _options.screenshot) && ok;
        if (!_options.headless)
        {
            renderer.Present();
            events.WaitForEvent(pacer.WaitBeforeNext(engine.GetClock().RealTimeSinceStartup()));
        }
        running = running && !last;
    }
    if (game != nullptr && _options.autoplay)
    {
        std::fprintf(stderr, "qel: autoplay (%s): %d of %d conversations ended in %.1f s of game time\n",
                     _options.autoplayInput.c_str(), game->Ended(), *_options.autoplay,
                     engine.GetClock().Time());
        // A run that did not play what it was asked to is a failure, with its reason.
        if (game->Ended() < *_options.autoplay)
        {
            const std::string why = game->autoplayer != nullptr && !game->autoplayer->GaveUp().empty()
                                        ? game->autoplayer->GaveUp()
                                    : _options.seconds ? "the --seconds limit came first"
                                    : _options.frames  ? "the --frames limit came first"
                                                       : "the window was closed";
            std::fprintf(stderr, "qel: autoplay (%s): stopped before %d conversations ended: %s\n",
                         _options.autoplayInput.c_str(), *_options.autoplay, why.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

bool Shell::LimitReached(const Platform::Engine& engine, long frames) const
{
    if (_options.frames)
        return frames >= *_options.frames;
    if (_options.seconds)
        return engine.GetClock().Time() + 1e-9 >= *_options.seconds;
    return false;
}

} // namespace QEL
