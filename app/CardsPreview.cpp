/*
 * Builds a still life of the card scene: sky, water, a row of slots, walls and one card for each
 * entry of kCards. Slots and cards are gathered in one list, which is handed to the cards only
 * after the last of them exists. The picture folder is chosen and the pictures requested before a
 * card is shown. At the end the first card is tied to the first slot, the only pair wired up here.
 */
#include "app/CardsPreview.h"

#include "layout/Dimensions.h"

#include "board/Boundary.h"
#include "cards/QELSentenceCard.h"
#include "media/CardImage.h"
#include "model/Phrase.h"
#include "model/QELPhrase.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "scene/SentenceCardTemplate.h"
#include "scene/StandInSlot.h"
#include "scene/WallTemplate.h"

#include <filesystem>
#include <iterator>

namespace QEL
{

using namespace Platform;

namespace
{

// One card of the demo. An empty type means that the phrase's type is left unset.
struct DemoCard
{
    const char* text;
    // Used twice: as the file name in the picture's address and as the key in the vocabulary.
    const char* symbol;
    const char* type;
};

// "I want bread" with two other breakfasts on offer, and a conversation card with its level.
const DemoCard kCards[] = {
    {"hello", "hello", ""},   {"I want", "want", ""}, {"bread", "bread", ""},
    {"cereal", "cereal", ""}, {"egg", "egg", ""},     {"Weather 2", "weather", "Conversation"},
};
constexpr int kSlots = 3;

// The address also identifies the picture locally, as PictureFolder derives the file name from it.
std::string PictureUrl(const char* symbol)
{
    return std::string("https://pictures.example.org/openmoji/") + symbol + ".png";
}

// Only the first card's picture is looked for; if it is there, the folder is taken to hold the
// others as well.
std::string PictureFolder(const std::string& dataDir)
{
    const std::string name = CardImage::LocalFileName(CardImage::Normalise(PictureUrl(kCards[0].symbol)));
    if (std::filesystem::exists(std::filesystem::path(dataDir) / "images" / name))
        return dataDir;
    return QEL_DEMO_DIR;
}

} // namespace

void CardsPreview::Build(Scene& scene, const std::string& dataDir)
{
    Engine& engine = scene.GetEngine();
    const Screen& screen = engine.GetService<Screen>();
    Dimensions& dims = Dimensions::Of(engine);
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());

    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* sky = scene.CreateObject("Sky", canvas);
    sky->SetSize({w, h});
    sky->AddComponent<Image>().SetColor({0.85f, 0.93f, 0.98f, 1});

    // The water band along the bottom, the slots floating in it.
    const Vec2 base = dims.GetBaseSize();
    SceneObject* water = scene.CreateObject("Water", canvas);
    water->SetSize(base);
    // Positions count from the middle of the canvas, so this rests the band on the bottom edge:
    // with h = 800 and a band 200 high the centre is at -300.
    water->SetLocalPosition({0, -0.5f * h + 0.5f * base.y, 0});
    water->AddComponent<Image>().SetColor({0.16f, 0.47f, 0.8f, 0.85f});

    // Collects the slots first and then the cards, for SetCardsAndSlots below.
    std::vector<SceneObject*> charged;
    std::vector<SceneObject*> slots;
    for (int i = 0; i < kSlots; ++i)
    {
        SceneObject* slot = scene.Instantiate(StandInSlot::Template(), canvas);
        auto* s = slot->GetComponent<StandInSlot>();
        s->Init(i, kSlots);
        s->SetColor(i, Turn::Left);
        slots.push_back(slot);
        charged.push_back(slot);
    }

    for (BoundaryType edge : {BoundaryType::Left, BoundaryType::Right, BoundaryType::Top})
        scene.Instantiate(WallTemplate::Make(), canvas)->GetComponent<Boundary>()->Draw(edge);

    std::vector<std::string> urls;
    auto vocabulary = std::make_shared<Vocabulary>();
    for (const DemoCard& c : kCards)
    {
        urls.push_back(PictureUrl(c.symbol));
        // Phrases name only a symbol; this entry is what leads from the symbol to its picture
        // address.
        vocabulary->Add(c.symbol, urls.back());
    }
    // The pictures of the demo come from its own folder, whatever the data folder is.
    auto& store = engine.GetService<CardImage>();
    // Has to come before LoadImages, so that the pictures are sought in the chosen folder.
    store.SetDataFolder(PictureFolder(dataDir));
    store.LoadImages(urls);

    // The cards start spread over the upper band, each pushed up or down at random for a second.
    const int count = static_cast<int>(std::size(kCards));
    std::vector<QELSentenceCard*> cards;
    for (int i = 0; i < count; ++i)
    {
        // Each card gets the middle of an equal column: with w = 1200 and six cards, x is 100, 300
        // and so on up to 1100.
        const float x = w * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Neighbours alternate between two heights, which keeps them further apart at the start.
        const float y = h * (i % 2 == 0 ? 0.56f : 0.66f);
        const Vec3 at = engine.GetService<Camera>().ScreenToWorld(Vec2{x, y});
        SceneObject* o = scene.Instantiate(SentenceCardTemplate::Make(), canvas, at);
        Phrase p;
        p.text = kCards[i].text;
        p.symbolId = kCards[i].symbol;
        // Only a non-empty type is copied, so ordinary cards keep the phrase's default.
        if (*kCards[i].type != '\0')
            p.type = kCards[i].type;
        auto* card = o->GetComponent<QELSentenceCard>();
        card->Show(std::make_shared<QELPhrase>(p, false, false, vocabulary), i, Turn::Left, count);
        cards.push_back(card);
        charged.push_back(o);
    }
    // A separate pass, because the list is complete only now; each card's list includes the card
    // itself.
    for (QELSentenceCard* card : cards)
        card->SetCardsAndSlots(charged);
    cards[0]->SetSlot(slots[0]);
    // The callback works on the slot it is given and captures nothing, so it does not depend on
    // this function's locals.
    cards[0]->SetOnAttach(
        [](SceneObject* slot, SceneObject*) { slot->GetComponent<StandInSlot>()->Activate(); });
}

} // namespace QEL
