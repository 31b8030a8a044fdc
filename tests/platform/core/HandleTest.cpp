/*
 * Checks when a handle stops giving its target: once it is destroyed, after its slot is used
 * again, and after its whole engine is gone. Each test takes handles to objects or components,
 * ends the targets through Destroy or the engine's own end, and reads the handles again. Running a
 * frame after Destroy moves a test from the marked-as-destroyed state to the freed one.
 */
#include "platform/core/Handle.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Platform;

namespace
{

// Has no tie to Component, yet a handle to it must follow the life of the component that
// implements it.
class Tappable
{
public:
    virtual ~Tappable() = default;
    virtual int Taps() const = 0;
};

// With two polymorphic bases, the Tappable part normally lies at another address than the
// Component part, so a handle cannot assume the two pointers are equal.
class Counter : public Component, public Tappable
{
public:
    int Taps() const override { return 3; }
};

} // namespace

TEST(HandleTest, ReadsAsEmptyFromTheDestroyOnForTheObjectItsChildrenAndTheirComponents)
{
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* board = scene.CreateObject("board");
    // Only the board is destroyed below; the card goes with it as its child, and the counter with
    // the card.
    SceneObject* card = scene.CreateObject("card", board);
    Counter& counter = card->AddComponent<Counter>();

    Handle<SceneObject> boardHandle = board;
    Handle<SceneObject> cardHandle = card;
    Handle<Counter> counterHandle = &counter;
    Handle<Tappable> asInterface = &counter; // through an interface the scene does not know
    EXPECT_EQ(boardHandle.Get(), board);
    EXPECT_EQ(counterHandle.Get(), &counter);
    ASSERT_NE(asInterface.Get(), nullptr);
    EXPECT_EQ(asInterface->Taps(), 3);

    scene.Destroy(board);
    // Inert at once, though the memory stays to the end of the frame.
    EXPECT_EQ(boardHandle.Get(), nullptr);
    EXPECT_EQ(cardHandle.Get(), nullptr);
    EXPECT_EQ(counterHandle.Get(), nullptr);
    EXPECT_FALSE(asInterface);
    // Made from a target already destroyed: empty too.
    EXPECT_EQ(Handle<SceneObject>(card).Get(), nullptr);
    EXPECT_EQ(Handle<Counter>(&counter).Get(), nullptr);

    // This frame frees the memory, so after it only the handles may be read, not card or counter.
    engine.Frame(0.02f);
    EXPECT_EQ(cardHandle.Get(), nullptr);
    EXPECT_EQ(counterHandle.Get(), nullptr);
    EXPECT_EQ(Handle<Counter>(), Handle<Counter>(nullptr));
}

TEST(HandleTest, ASlotUsedAgainDoesNotBringAnOldHandleBack)
{
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* first = scene.CreateObject("first");
    Handle<SceneObject> old = first;
    Handle<Counter> oldCounter = &first->AddComponent<Counter>();
    scene.Destroy(first);
    engine.Frame(0.02f);

    // The freed slots go to the next object and component made (possibly at the same address).
    SceneObject* second = scene.CreateObject("second");
    Counter& secondCounter = second->AddComponent<Counter>();
    Handle<SceneObject> fresh = second;
    Handle<Counter> freshCounter = &secondCounter;
    // Comparing addresses would not be enough here: the old handle must stay empty even if the new
    // object sits where the first one was.
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(oldCounter.Get(), nullptr);
    EXPECT_EQ(fresh.Get(), second);
    EXPECT_EQ(freshCounter.Get(), &secondCounter);
    EXPECT_FALSE(old == fresh);
}

TEST(HandleTest, AComponentAddedToADyingObjectHasNoHandle)
{
    Engine engine;
    SceneObject* o = engine.GetScene().CreateObject("o");
    engine.GetScene().Destroy(o);
    // The object stays in memory until the frame below, so it still accepts a component, but one
    // that counts as destroyed from the start.
    Counter& late = o->AddComponent<Counter>();
    EXPECT_EQ(Handle<Counter>(&late).Get(), nullptr);
    engine.Frame(0.02f);
}

TEST(HandleTest, OutlivesItsSceneAndEngine)
{
    Handle<SceneObject> object;
    Handle<Counter> counter;
    Handle<Tappable> tappable;
    {
        // Held in an inner scope so that the engine ends while the handles declared outside live
        // on.
        auto engine = std::make_unique<Engine>();
        SceneObject* o = engine->GetScene().CreateObject("o");
        object = o;
        counter = &o->AddComponent<Counter>();
        tappable = counter.Get();
        ASSERT_TRUE(object && counter && tappable);
    }
    // The scene's memory is gone: the handles must not reach it (the sanitizers watch).
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(counter.Get(), nullptr);
    EXPECT_EQ(tappable.Get(), nullptr);
    // Copying a handle whose scene is gone must not reach into that scene either.
    Handle<Counter> copy = counter;
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST(HandleTest, TwoEnginesKeepTheirOwnTables)
{
    Engine a;
    Engine b;
    // Each is the first object made in its scene, so their slots may share a number; destroying
    // one must not empty the other's handle.
    SceneObject* inA = a.GetScene().CreateObject("a");
    SceneObject* inB = b.GetScene().CreateObject("b");
    Handle<SceneObject> handleA = inA;
    Handle<SceneObject> handleB = inB;
    a.GetScene().Destroy(inA);
    a.Frame(0.02f);
    EXPECT_EQ(handleA.Get(), nullptr);
    EXPECT_EQ(handleB.Get(), inB);
}
