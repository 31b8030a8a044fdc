#include "app/web/WebRun.h"

#include "layout/QELSettings.h"

#include "app/Autoplayer.h"
#include "app/GameRun.h"
#include "app/LoadingProgress.h"
#include "app/web/WebHost.h"
#include "board/QELFloatingBlocks.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "media/QELAudioManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Random.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/EventPump.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Resources.h"
#include "platform/net/DataFolder.h"

#include <cstdio>
#include <emscripten.h>
#include <string>

// The page hears of the game's milestones: the first picker on screen, and the end of an autoplay.
// clang-format off
EM_JS(void, qel_web_event, (const char* name, int value), {
    const page = globalThis.qelPage;
    if (page && typeof page.onEvent === 'function') page.onEvent(UTF8ToString(name), value);
});
// A milestone whose value is a text: `layout` with the game's size "WxH".
EM_JS(void, qel_web_event_text, (const char* name, const char* value), {
    const page = globalThis.qelPage;
    if (page && typeof page.onEvent === 'function') page.onEvent(UTF8ToString(name), UTF8ToString(value));
});
// The size the page asks the game to take ("WxH" in qelPage.wantedSize, set at a resize or a turn of
// the tablet), taken once; false when none waits.
EM_JS(int, qel_web_take_size, (int* width, int* height), {
    const page = globalThis.qelPage;
    const wanted = page && page.wantedSize;
    if (!wanted) return 0;
    page.wantedSize = undefined;
    const parts = String(wanted).split('x');
    const w = parseInt(parts[0], 10);
    const h = parseInt(parts[1], 10);
    if (parts.length !== 2 || !(w > 0) || !(h > 0)) return 0;
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    return 1;
});
// clang-format on

// The screen rectangles of the cards in play, "x y w h floating|attached" (pixels; attached: in a
// slot) a line, for a test that turns the tablet to see that no floating card is left off the screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qel_cards_on_screen()
{
    static std::string lines;
    lines = QEL::WebRun::CardsOnScreen();
    return lines.c_str();
}

namespace QEL
{
namespace
{
const WebRun* running = nullptr; // the page runs one game
}

struct WebRun::State
{
    PageOptions options;
    std::unique_ptr<Platform::Renderer> renderer;
    std::unique_ptr<Platform::Engine> engine;
    std::unique_ptr<Platform::EventPump> events;
    std::unique_ptr<LoadingProgress> loading;
    GameRun* game = nullptr;
    long frames = 0;
    long drawn = 0;
    double frameMs = 0; // the game's own time in the frames since the last report
    int exitStatus = 0;
    bool pickerShown = false;
    bool audioStarted = false;
    int laidOutWidth = 0; // the game size last told to the page
    int laidOutHeight = 0;
    bool playing = false; // a conversation other than a picker on screen
    bool ended = false;
};

WebRun::WebRun() = default;
WebRun::~WebRun()
{
    if (running == this)
        running = nullptr;
}

bool WebRun::Start(PageOptions options)
{
    _state = std::make_unique<State>();
    running = this;
    State& s = *_state;
    s.options = std::move(options);
    const PageOptions& o = s.options;

    Platform::Renderer::Options ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.window = true;
    ro.title = "QEL";
    ro.fontPath = Platform::Resources::FontPathIn(o.assetsDir);
    std::string error;
    s.renderer = Platform::Renderer::Create(ro, error);
    if (s.renderer == nullptr)
    {
        std::fprintf(stderr, "qel: %s\n", error.c_str());
        return false;
    }
    WebHost::Install();

    // An autoplay or a frame count takes exact 1/60 s steps, as a headless run of the shell does, so
    // the same parameters give the same session; a player's game runs on the real clock.
    s.engine = std::make_unique<Platform::Engine>(
        o.autoplay || o.frames ? Platform::Clock::Simulated(1.0f / 60.0f) : Platform::Clock::Real());
    Platform::Engine& engine = *s.engine;
    if (o.seed)
        engine.GetService<Platform::RandomSource>().Seed(*o.seed);
    engine.GetService<Platform::Screen>().SetSize(o.width, o.height);
    engine.GetService<Platform::DataFolder>().SetPath(o.dataDir);
    engine.GetService<Platform::DataFolder>().SetProfilePath(o.ProfileDir());
    engine.GetService<Platform::Resources>().SetRoot(o.assetsDir);
    s.game = &GameRun::Build(engine.GetScene(), o.conversation);
    if (o.autoplay)
    {
        s.game->StartAutoplayer(o.seed.value_or(1), o.autoplayInput);
    }
    if (o.autoplayInput == "scan")
        s.game->Focus()->alwaysScan = true;
    s.events = std::make_unique<Platform::EventPump>(*s.renderer);
    s.loading = std::make_unique<LoadingProgress>(engine);
    // The wait for pictures runs inside a frame; the page cannot show it until the frame ends.
    engine.GetService<CardImage>().SetWaitHook(
        [loading = s.loading.get()](int ready, int total) { loading->Show(ready, total); });
    return true;
}

void WebRun::Frame()
{
    State& s = *_state;
    if (s.ended)
        return;
    const double start = emscripten_get_now();
    s.events->Poll(s.engine->GetInput());
    // The page was resized or the tablet turned: the game takes the page's new size.
    int width = 0;
    int height = 0;
    if (qel_web_take_size(&width, &height) != 0 && width >= 16 && height >= 16 && width <= 16384 &&
        height <= 16384)
        s.engine->Resize(width, height);
    // On the simulated clock (autoplay, a frame count) the game runs ahead of the browser, as a
    // headless run does: frames for up to 10 ms, of which only the last is drawn. A player's game
    // runs one frame per frame the browser draws.
    const bool ahead = s.options.autoplay || s.options.frames;
    do
        Step();
    while (ahead && !s.ended && emscripten_get_now() - start < 10.0);
    if (s.exitStatus == 2)
        return;
    FollowScreen();
    s.renderer->Draw(s.engine->GetScene());
    s.renderer->Present();
    // The mean time of the game's work in a browser frame, every 60 of them, for the benchmark.
    s.frameMs += emscripten_get_now() - start;
    if (++s.drawn % 60 == 0)
    {
        qel_web_event("frame-us", static_cast<int>(s.frameMs * 1000.0 / 60.0));
        s.frameMs = 0;
    }
    // Sound starts at the user's first gesture, once: the device is asked each frame until then.
    if (!s.audioStarted && Platform::AudioDevice::Get().Available())
    {
        s.audioStarted = true;
        // The music was started, silently, when the first picker was handed over: it plays from here.
        if (auto* audio = s.engine->FindService<QELAudioManager>())
            audio->MusicStart();
        qel_web_event("audio", 1);
    }
    if (!s.pickerShown && s.game->Settled())
    {
        s.pickerShown = true;
        // The settings are read at start-up, before the first picker.
        qel_web_event_text("settings", s.engine->GetService<QELSettings>().Get().ToJson().c_str());
        qel_web_event("picker", static_cast<int>(s.frames));
    }
    // The page holds the screen awake and keeps a new version of itself waiting while one is played.
    const QELPlayArea& area = *s.game->PlayArea();
    if (const bool playing = area.GetConversation() != nullptr && !area.IsPicker(); playing != s.playing)
    {
        s.playing = playing;
        qel_web_event("playing", playing ? 1 : 0);
    }
    if (s.ended)
        qel_web_event("exit", s.exitStatus);
}

std::string WebRun::CardsOnScreen()
{
    if (running == nullptr || running->_state == nullptr || running->_state->game == nullptr)
        return {};
    Platform::Engine& engine = *running->_state->engine;
    const auto* board = running->_state->game->PlayArea()->GetComponent<QELFloatingBlocks>();
    if (board == nullptr)
        return {};
    const Platform::Camera& camera = engine.GetService<Platform::Camera>();
    std::string lines;
    char line[96];
    for (IQELCard* c : board->GetSentenceCards())
    {
        auto* card = dynamic_cast<QELSentenceCard*>(c);
        if (card == nullptr || !card->InPlay())
            continue;
        const auto* mover = card->Object()->GetComponent<MovableChargedObject>();
        const bool attached = mover != nullptr && mover->IsAttached();
        const Platform::Vec2 at = camera.WorldToScreen(card->GetSnapPoint());
        const Platform::Vec2 size = card->Object()->Size();
        std::snprintf(line, sizeof line, "%.1f %.1f %.1f %.1f %s\n", at.x - size.x / 2, at.y - size.y / 2,
                      size.x, size.y, attached ? "attached" : "floating");
        lines += line;
    }
    return lines;
}

void WebRun::FollowScreen()
{
    State& s = *_state;
    const Platform::Screen& screen = s.engine->GetService<Platform::Screen>();
    if (screen.Width() == s.laidOutWidth && screen.Height() == s.laidOutHeight)
        return;
    std::string error;
    if (!s.renderer->Resize(screen.Width(), screen.Height(), &error))
        std::fprintf(stderr, "qel: cannot draw at %dx%d: %s\n", screen.Width(), screen.Height(),
                     error.c_str());
    s.laidOutWidth = screen.Width();
    s.laidOutHeight = screen.Height();
    const std::string size = std::to_string(s.laidOutWidth) + "x" + std::to_string(s.laidOutHeight);
    qel_web_event_text("layout", size.c_str());
}

void WebRun::Step()
{
    State& s = *_state;
    s.engine->Frame();
    s.loading->Hide();
    ++s.frames;
    if (s.game->UnknownConversation())
    {
        std::fprintf(stderr, "qel: ?conversation: the content has no conversation named \"%s\"\n",
                     s.options.conversation.c_str());
        s.ended = true;
        s.exitStatus = 2;
        qel_web_event("exit", 2);
    }
    else if (s.options.frames && s.frames >= *s.options.frames)
        s.ended = true;
    else if (s.options.autoplay && s.game->Ended() >= *s.options.autoplay && s.game->Settled())
    {
        std::fprintf(stderr, "qel: autoplay (%s): %d of %d conversations ended in %.1f s of game time\n",
                     s.options.autoplayInput.c_str(), s.game->Ended(), *s.options.autoplay,
                     s.engine->GetClock().Time());
        s.ended = true;
    }
    else if (s.game->autoplayer != nullptr && !s.game->autoplayer->GaveUp().empty())
    {
        // As the shell does: a player that gave up ends the run with its reason.
        std::fprintf(stderr, "qel: autoplay (%s): stopped before %d conversations ended: %s\n",
                     s.options.autoplayInput.c_str(), *s.options.autoplay,
                     s.game->autoplayer->GaveUp().c_str());
        s.ended = true;
        s.exitStatus = 1;
    }
}

} // namespace QEL
