/*
 * Checks how SDL events become pointer and key input for the engine. The fixture pushes events
 * into SDL's queue, and Frame lets the pump read them into the driver's Input and then runs a
 * frame that applies them. Expected positions have their origin at the bottom left, so y is
 * flipped against SDL's. The pump's answer says whether the program should keep running.
 */
#include "platform/graphics/EventPump.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Width and height differ, so a mix-up of the two axes would show in the expected positions.
constexpr int kWidth = 400;
constexpr int kHeight = 200;

// Real SDL events pushed into SDL's queue, read by the pump of an offscreen renderer (window
// coordinates are then frame pixels with a top-left origin).
struct Pump : public ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The queue is shared by the whole process, so events left by an earlier test are thrown
        // away first.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::string error;
        Renderer::Options options;
        options.width = kWidth;
        options.height = kHeight;
        renderer = Renderer::Create(options, error);
        ASSERT_NE(renderer, nullptr) << error;
        // The pump is built on the renderer, so it is declared after it and destroyed before it.
        pump = std::make_unique<EventPump>(*renderer);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Finger positions are fractions of the window measured from the top left: (0.5, 0.25) becomes
    // x = 0.5 * 400 = 200 and y = (1 - 0.25) * 200 = 150.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 type, Uint32 which, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        // Motion and button events use different members of the SDL union, so the fields have to
        // be filled according to the type.
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        }
        else
        {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    // Pumps the events into the engine's input and runs a frame, which applies them.
    bool Frame()
    {
        bool running = pump->Poll(driver.GetInput());
        // Runs even when the pump asks to quit, so the input state after a quit can still be
        // checked.
        driver.StepFrame();
        return running;
    }

    // Has the size of the renderer's frame, so pumped positions and the engine's screen agree.
    HeadlessDriver driver{kWidth, kHeight};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<EventPump> pump;
};

} // namespace

TEST_F(Pump, TheFirstFingerDrivesThePointerAndOthersAreIgnored)
{
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    // Had this finger counted, the pointer would be at (360, 20) and not at (100, 100).
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    // SDL's mouse copy of the touch must not count twice.
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 100, 100);
    ASSERT_TRUE(Frame());
    const Input& input = driver.GetInput();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{100, 100}));

    Finger(SDL_FINGERMOTION, 8, 0.9f, 0.1f);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.1f);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.PointerHeld()) << "the second finger lifting releases nothing";
    EXPECT_EQ(input.PointerPosition(), (Vec2{200, 150}));

    // The release brings its own position: y goes from 150 to 100 although no motion event came
    // before it.
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), (Vec2{200, 100}));

    // With the first finger up, the next one down is the pointer.
    Finger(SDL_FINGERDOWN, 9, 0.75f, 0.0f);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{300, 200}));
}

TEST_F(Pump, TheMouseDrivesThePointer)
{
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 40, 150);
    // Press and motion fall in one frame. The last event sets the position, (60, 200 - 120) = (60,
    // 80), and the press is still reported.
    Mouse(SDL_MOUSEMOTION, 0, 60, 120);
    ASSERT_TRUE(Frame());
    const Input& input = driver.GetInput();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{60, 80}));
    Mouse(SDL_MOUSEBUTTONUP, 0, 61, 121);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.PointerWentUp());
}

TEST_F(Pump, QuitAndEscapeEndTheRun)
{
    // A quit event and the Escape key must have the same effect. The key code is filled in both
    // times, but it means something for the key event alone.
    for (Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_KEYDOWN}})
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        EXPECT_FALSE(Frame()) << type;
        // The request to quit holds for one poll and is not remembered.
        EXPECT_TRUE(Frame()) << "nothing waiting: keeps running";
    }
}

TEST_F(Pump, TheGameKeysReachTheInputAndARepeatOrAnotherKeyDoesNot)
{
    KeyDown(SDLK_TAB);
    KeyDown(SDLK_TAB, KMOD_LSHIFT);
    KeyDown(SDLK_RIGHT, KMOD_NONE, 1); // held down: no repeat
    KeyDown(SDLK_a);
    KeyDown(SDLK_LEFT);
    KeyDown(SDLK_UP);
    KeyDown(SDLK_DOWN);
    KeyDown(SDLK_RIGHT);
    KeyDown(SDLK_RETURN);
    KeyDown(SDLK_KP_ENTER);
    KeyDown(SDLK_SPACE);
    // Eleven key events go in and nine keys come out, in order. The repeat and the letter are
    // dropped, and Right stands after Down, so it came from the later, fresh press.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(driver.GetInput().KeysDown(),
              (std::vector<Key>{Key::Tab, Key::BackTab, Key::Left, Key::Up, Key::Down, Key::Right, Key::Enter,
                                Key::Enter, Key::Space}));
    // Escape is not passed on as a key, and the frame that still runs clears the nine from before.
    KeyDown(SDLK_ESCAPE);
    EXPECT_FALSE(Frame()) << "Escape still quits";
    EXPECT_TRUE(driver.GetInput().KeysDown().empty());
}

TEST_F(Pump, AChangeOfTheWindowsSizeIsSaidForOnePoll)
{
    // An input of its own is enough, since the flag belongs to the pump and no frame is run.
    Input input;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 200;
    e.window.data2 = 400;
    SDL_PushEvent(&e);
    EXPECT_TRUE(pump->Poll(input));
    EXPECT_TRUE(pump->WindowResized());
    // A second poll with nothing waiting takes the flag back, so a caller has to look at it after
    // each poll.
    EXPECT_TRUE(pump->Poll(input));
    EXPECT_FALSE(pump->WindowResized());
}
