/*
 * Checks the life of scene objects and the order of their component hooks: building from a
 * template, waking, starting, updating, being switched off and being destroyed. Recorder writes
 * its hooks into a journal, and comparing that journal shows both order and absence. Activation
 * calls Awake and OnEnable at once, while Start and Update wait for the next frame. Destroy marks
 * a whole subtree at once but frees it at the end of a frame, so the tests look at the scene both
 * before and after a step.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Writes every hook it receives, tagged with its object's name, into a shared journal.
class Recorder : public Component
{
public:
    // The journal is shared by the recorders of a test, so entries of different objects keep their
    // relative order.
    explicit Recorder(std::vector<std::string>* journal) : _journal(journal) {}

    std::string tag; // set by templates after AddComponent, read in Awake

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Reads the name and tag when the hook fires, so a name set late in a template still shows, as
    // in "card#1.Awake".
    void Note(const char* hook) { _journal->push_back(Object()->Name() + tag + "." + hook); }

    std::vector<std::string>* _journal;
};

} // namespace

TEST(SceneTest, TemplateWakesOnlyWhenTheWholeTreeIsBuilt)
{
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    // The template fills in an object that already exists. Components added here stay asleep until
    // the function returns, which the "built" entry proves by coming first.
    ObjectTemplate card = [&](SceneObject& root) {
        root.SetName("card");
        root.AddComponent<Recorder>(&journal).tag = "#1"; // a field set after AddComponent is seen by Awake
        SceneObject* child = root.GetScene().CreateObject("face", &root);
        child->AddComponent<Recorder>(&journal);
        journal.push_back("built");
    };

    SceneObject* parent = driver.GetScene().CreateObject("board");
    parent->SetLocalPosition({1, 0, 0});
    // The position is in world space: with the parent at x = 1 the copy still ends at x = 3, where
    // a local position would give 4. The angles are checked as local ones.
    SceneObject* copy = driver.GetScene().Instantiate(card, parent, {3, 2, 0}, {0, 0, 90});

    // Parent before child, and an object is awake and enabled before the next one wakes.
    EXPECT_EQ(journal, (std::vector<std::string>{"built", "card#1.Awake", "card#1.OnEnable", "face.Awake",
                                                 "face.OnEnable"}));
    EXPECT_EQ(copy->Parent(), parent);
    EXPECT_FLOAT_EQ(copy->Position().x, 3.0f);
    EXPECT_FLOAT_EQ(copy->Position().y, 2.0f);
    EXPECT_FLOAT_EQ(copy->LocalEulerAngles().z, 90.0f);

    journal.clear();
    driver.StepFrame();
    // Both objects have started before either updates, so an Update can count on the Start of its
    // neighbours made in the same batch.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"card#1.Start", "face.Start", "card#1.Update", "face.Update"}));
}

TEST(SceneTest, InactiveObjectWakesWhenFirstActivated)
{
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    SceneObject* o = driver.GetScene().Instantiate([&](SceneObject& root) {
        root.SetName("hint");
        root.AddComponent<Recorder>(&journal);
        // Switched off while still being built, so not even Awake runs, and stepping a frame
        // changes nothing.
        root.SetActive(false);
    });
    driver.StepFrame();
    EXPECT_TRUE(journal.empty());

    // Awake and OnEnable belong to the activation, Start and Update to the step after it, and
    // OnDisable comes from the second call without waiting for a frame.
    o->SetActive(true);
    driver.StepFrame();
    o->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"hint.Awake", "hint.OnEnable", "hint.Start", "hint.Update",
                                                 "hint.OnDisable"}));
}

TEST(SceneTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren)
{
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* rail = scene.CreateObject("rail");
    rail->AddComponent<Recorder>(&journal);
    SceneObject* slot = scene.CreateObject("slot", rail);
    slot->AddComponent<Recorder>(&journal);
    driver.StepFrame();
    // Drops the entries from waking and the first frame, so what follows comes from the
    // destruction alone.
    journal.clear();

    scene.Destroy(rail);
    scene.Destroy(rail); // twice is harmless
    // The mark reaches the children at once, and Find already skips them although they still count
    // as objects.
    EXPECT_TRUE(rail->IsDestroyed());
    EXPECT_TRUE(slot->IsDestroyed());
    EXPECT_EQ(scene.Find("slot"), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 2u); // still there until the frame ends
    EXPECT_TRUE(journal.empty());

    driver.StepFrame();
    // The whole tree is disabled before anything in it is destroyed, parent first in both passes.
    // There is no Update entry: marked objects sit out their last frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"rail.OnDisable", "slot.OnDisable", "rail.OnDestroy",
                                                 "slot.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST(SceneTest, ClearAndRespawnInOneFrame)
{
    // The spawner's pattern: destroy last sentence's objects and make this one's in the same call.
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* board = scene.CreateObject("board");
    ObjectTemplate card = [&](SceneObject& root) {
        root.SetName("card");
        root.AddComponent<Recorder>(&journal);
    };
    std::vector<SceneObject*> spawned;
    for (int i = 0; i < 3; ++i)
    {
        spawned.push_back(scene.Instantiate(card, board));
    }
    driver.StepFrame();

    for (SceneObject* o : spawned)
    {
        scene.Destroy(o);
    }
    // The old pointers dangle after the next step, so they are dropped here. The list then holds
    // just the new cards, ready to be compared with the board's children.
    spawned.clear();
    for (int i = 0; i < 2; ++i)
    {
        spawned.push_back(scene.Instantiate(card, board));
    }
    // Cleared after the respawn, so the counts below cover the one frame in which three cards go
    // and two start.
    journal.clear();
    driver.StepFrame();

    EXPECT_EQ(scene.FindAll("card").size(), 2u);
    EXPECT_EQ(board->Children(), spawned);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "card.OnDestroy"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "card.Start"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "card.Update"), 2); // the doomed ones no longer tick
}

TEST(SceneTest, ObjectsMadeOrMovedUnderADyingParentGoWithIt)
{
    std::vector<std::string> journal; // outlives the driver, whose teardown still reports
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* parent = scene.CreateObject("parent");
    SceneObject* stray = scene.CreateObject("stray");
    stray->AddComponent<Recorder>(&journal);
    scene.Destroy(parent);
    // Neither object is destroyed by name: late is created under a parent already marked, and
    // stray is moved there. Both must share its end, or they would be left with a freed parent.
    scene.CreateObject("late", parent);
    stray->SetParent(parent);
    driver.StepFrame();
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(journal.back(), "stray.OnDestroy");
}

TEST(SceneTest, GetComponentFindsByClassOrInterface)
{
    // Not derived from Component, so finding it depends on the lookup checking the real type of
    // each component.
    struct IShape
    {
        virtual ~IShape() = default;
        virtual int Corners() const = 0;
    };
    struct Square : Component, IShape
    {
        int Corners() const override { return 4; }
    };
    HeadlessDriver driver;
    SceneObject* root = driver.GetScene().CreateObject("root");
    SceneObject* child = driver.GetScene().CreateObject("child", root);
    child->AddComponent<Square>();

    // A plain GetComponent looks at the object itself and not below it, which is why the root has
    // no shape.
    EXPECT_EQ(root->GetComponent<IShape>(), nullptr);
    ASSERT_NE(root->GetComponentInChildren<IShape>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IShape>()->Corners(), 4);
    // The search towards the parents begins at the object itself, so the child finds its own
    // component.
    EXPECT_EQ(child->GetComponentInParent<Square>(), child->GetComponent<Square>());

    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<IShape>(), nullptr);
    // Passing true includes inactive objects, which the search otherwise skips.
    EXPECT_NE(root->GetComponentInChildren<IShape>(true), nullptr);
}

TEST(SceneTest, AnOnDestroyThatThrowsDoesNotKeepTheOthersAlive)
{
    struct Throws : Component
    {
        void OnDestroy() override { throw std::runtime_error("broken hook"); }
    };
    std::vector<std::string> journal;
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    // The throwing object is made and destroyed first, so the good one's hook shows that the
    // teardown goes on after an error.
    scene.CreateObject("bad")->AddComponent<Throws>();
    scene.CreateObject("good")->AddComponent<Recorder>(&journal);
    // Walks a copy, so the loop does not depend on the scene's own list while objects are being
    // destroyed.
    for (SceneObject* o : std::vector<SceneObject*>(scene.Roots()))
    {
        scene.Destroy(o);
    }
    EXPECT_NO_THROW(driver.StepFrame()); // logged as an error
    EXPECT_EQ(journal.back(), "good.OnDestroy");
    EXPECT_EQ(scene.ObjectCount(), 0u);
}
