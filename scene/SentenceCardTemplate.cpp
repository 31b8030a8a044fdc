/*
 * Builds the object tree of a sentence card in code. Make returns a function that fills an empty
 * root: it reads the card size from Dimensions, has Face build the visible card as a child, slips
 * the connector in behind it, and then puts the game and physics components on the root. Face
 * works alone too and measures its parts as shares of the given size. Child order matters
 * throughout, because later siblings are drawn over earlier ones.
 */
#include "scene/SentenceCardTemplate.h"

#include "layout/Dimensions.h"

#include "cards/Card.h"
#include "cards/Draggable.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace QEL
{

using namespace Platform;

namespace
{

const Rgba kFace{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kInk{0.13f, 0.18f, 0.26f, 1.0f};
const Rgba kCaption{0.96f, 0.93f, 0.86f, 0.92f};
const Rgba kLevel{0.05882353f, 0.1254902f, 0.5019608f, 0.85f};
const Rgba kTick{0.2f, 0.7f, 0.3f, 0.9f};
const Rgba kConnector{0.62f, 0.7f, 0.8f, 1.0f}; // until a slot gives it its colour

// The offset is relative to the parent, so with the default of zero a part lies right on its
// parent, as each label does on its background.
SceneObject* Child(SceneObject& parent, const char* name, Vec2 size, Vec3 localPosition = {})
{
    SceneObject* o = parent.GetScene().CreateObject(name, &parent);
    o->SetSize(size);
    o->SetLocalPosition(localPosition);
    return o;
}

Image& AddImage(SceneObject* o, Rgba color)
{
    Image& image = o->AddComponent<Image>();
    image.SetColor(color);
    return image;
}

} // namespace

// The pointers to the parts are gathered in a CardDef, and the Card component is added last
// because it takes the filled set at construction. A new part must therefore be created and stored
// before the final line.
Card& SentenceCardTemplate::Face(SceneObject& parent, Vec2 size)
{
    const float w = size.x;
    const float h = size.y;
    SceneObject* face = Child(parent, "Card", size);
    CardDef parts;
    parts.imageBG = Child(*face, "ImageBG", size);
    AddImage(parts.imageBG, kFace);
    // The picture and its three masks share this offset and one square size, so the overlays cover
    // the picture exactly. The square's side comes from the width alone: a card 200 wide gets 180
    // by 180, whatever its height.
    const Vec3 picture{0, 0.05f * h, 0};
    parts.image = Child(*face, "Image", {0.9f * w, 0.9f * w}, picture);
    AddImage(parts.image, kFace);
    parts.leftMask = Child(*face, "LeftMask", {0.9f * w, 0.9f * w}, picture);
    parts.leftMaskImage = Child(*parts.leftMask, "LeftMaskImage", {0.9f * w, 0.9f * w});
    AddImage(parts.leftMaskImage, {1, 1, 1, 0.5f});
    // Switching off the mask takes its image along, so neither half-transparent overlay shows on a
    // new card.
    parts.leftMask->SetActive(false);
    parts.rightMask = Child(*face, "RightMask", {0.9f * w, 0.9f * w}, picture);
    parts.rightMaskImage = Child(*parts.rightMask, "RightMaskImage", {0.9f * w, 0.9f * w});
    AddImage(parts.rightMaskImage, {1, 1, 1, 0.5f});
    parts.rightMask->SetActive(false);
    parts.tickMask = Child(*face, "TickMask", {0.9f * w, 0.9f * w}, picture);
    // Unlike the side masks, the tick stays active and is hidden by its zero scale, which its
    // child image inherits.
    parts.tickMask->SetLocalScale({0, 0, 0});
    parts.tickImage = Child(*parts.tickMask, "TickImage", {0.9f * w, 0.9f * w});
    AddImage(parts.tickImage, kTick);

    // Captions are children of the card, so they follow it as it floats.
    parts.textBG = Child(*face, "TextBG", {w * 1.1f, h * 0.48f}, {0, -0.62f * h, 0});
    AddImage(parts.textBG, kCaption);
    SceneObject* text = Child(*parts.textBG, "Text", {w * 1.1f, h * 0.48f});
    parts.text = &text->AddComponent<Text>();
    parts.text->SetColor(kInk);
    // Sits on the card's top edge: with h = 200 its centre is at 124 and its height 48, so it
    // spans 100 to 148 while the card ends at 100.
    parts.textLevelBG = Child(*face, "TextLevelBG", {w, h * 0.24f}, {0, 0.62f * h, 0});
    AddImage(parts.textLevelBG, kLevel);
    SceneObject* level = Child(*parts.textLevelBG, "TextLevel", {w, h * 0.24f});
    parts.textLevel = &level->AddComponent<Text>();
    parts.textLevel->SetColor(kFace);
    parts.textLevelBG->SetActive(false);
    return face->AddComponent<Card>(parts);
}

ObjectTemplate SentenceCardTemplate::Make()
{
    return [](SceneObject& root) {
        // Read at each instantiation, not when Make is called, so a card gets the size that
        // Dimensions reports at that moment.
        const Vec2 size = Dimensions::Of(root.GetEngine()).GetSentenceCardSize();
        const float w = size.x;
        const float h = size.y;
        root.SetName("SentenceCard");
        root.SetSize(size);

        // The connector is part of the visual, so that a hidden card takes it along (a wrong option
        // hidden once the right one is in left its coloured connector floating); it is the visual's
        // first child, drawn behind the card and showing at its sides.
        Card& card = Face(root, size);
        SceneObject* connector = Child(*card.Object(), "Connector", {w * 1.15f, h * 0.8f});
        AddImage(connector, kConnector);
        // Face has already added its parts, so without this move the connector would be the last
        // child and cover them.
        connector->SetSiblingIndex(0);

        root.AddComponent<QELSentenceCard>(QELSentenceCardDef{.card = &card, .connector = connector});
        // A card 200 wide gets a collider 210 wide, 5 beyond each side, while the connector
        // reaches 15 beyond.
        root.AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {w + 10.0f, h}});
        root.AddComponent<Rigidbody2D>(Rigidbody2DDef{.mass = Mass,
                                                      .gravityScale = GravityScale,
                                                      .linearDrag = MovableChargedObject::Drag,
                                                      .fixedRotation = true});
        root.AddComponent<MovableChargedObject>().SetCharge(Charge);
        root.AddComponent<Draggable>();
    };
}

} // namespace QEL
