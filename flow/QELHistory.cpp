#include "flow/QELHistory.h"

#include "layout/Dimensions.h"

#include "cards/Draggable.h"
#include "media/QELHelper.h"
#include "platform/base/Utf8.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <string_view>

namespace QEL
{

using namespace Platform;

namespace
{

// A caption wraps at its chip's width and the chip holds one line at the row's size: one estimated
// wider than its chip (about half an em a letter, a whole em for the wide scripts) is set at a
// size at which it takes two lines, smaller still when it is longer than two lines would hold. The
// captionScale setting enlarges both sizes as far as the chip holds them.
float CaptionSize(std::string_view caption, float chipW, float rowH, float scale)
{
    float ems = 0.0f;
    for (size_t i = 0; i < caption.size();)
    {
        const Utf8::Decoded d = Utf8::DecodeAt(caption.substr(i));
        i += d.length;
        ems += d.character >= 0x2E80 ? 1.0f : 0.55f;
    }
    const float oneLine = std::min(0.42f * scale, 0.7f) * rowH;
    if (ems * oneLine <= 0.9f * chipW)
        return oneLine;
    return std::min(std::min(0.3f * scale, 0.36f) * rowH, 1.8f * chipW / ems);
}

} // namespace

namespace
{

// The turn figures' colours, so that a row says whose sentence it was; captions dark on white.
const Rgba kLeftRow{0.45f, 0.59f, 0.71f, 1.0f};
const Rgba kRightRow{0.85f, 0.77f, 0.73f, 1.0f};
const Rgba kChip{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kInk{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

void QELHistory::Add(Row row)
{
    _rows.push_back(std::move(row));
    Show();
}

void QELHistory::Clear()
{
    _rows.clear();
    Show();
}

std::vector<SceneObject*> QELHistory::ShownRows() const
{
    std::vector<SceneObject*> rows;
    for (const Handle<SceneObject>& h : _shown)
        if (SceneObject* o = h.Get())
            rows.push_back(o);
    return rows;
}

void QELHistory::Show()
{
    for (const Handle<SceneObject>& h : _shown)
        if (SceneObject* o = h.Get())
            Destroy(o);
    _shown.clear();

    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 band = dims.GetHistoryBandSize();
    if (band.x <= 0.0f || band.y <= 0.0f || _rows.empty())
        return;
    const Camera& camera = GetEngine().GetService<Camera>();
    const Vec2 centre = camera.WorldToScreen(dims.GetHistoryBandLocation()); // pixels
    const float rowH = band.y / static_cast<float>(Dimensions::HistoryRows);

    // The newest row at the bottom of the band, the ones before it above.
    const size_t first = _rows.size() > static_cast<size_t>(Dimensions::HistoryRows)
                             ? _rows.size() - static_cast<size_t>(Dimensions::HistoryRows)
                             : 0;
    const size_t count = _rows.size() - first;
    Scene& scene = Object()->GetScene();
    Engine& engine = GetEngine();
    for (size_t i = 0; i < count; ++i)
    {
        const Row& row = _rows[first + i];
        SceneObject* o = scene.CreateObject("History Row", Object());
        o->SetSize({band.x, 0.9f * rowH});
        // Row slots from the top of the band down; the newest fills the lowest.
        const auto slot = static_cast<float>(static_cast<size_t>(Dimensions::HistoryRows) - count + i);
        const Vec3 at = camera.ScreenToWorld(Vec2{centre.x, centre.y + 0.5f * band.y - (slot + 0.5f) * rowH});
        o->SetPosition({at.x, at.y, 0.0f});
        o->AddComponent<Image>().SetColor(row.turn == Turn::Left ? kLeftRow : kRightRow);
        Button& button = o->AddComponent<Button>();
        button.maxTravel = Draggable::TapDistance;
        button.AddClickListener([&engine, text = row.text] { engine.GetService<QELHelper>().Speak(text); });

        const size_t n = std::max<size_t>(1, row.captions.size());
        const float gap = 0.1f * rowH;
        const float chipW = std::min(3.0f * rowH, (band.x - gap) / static_cast<float>(n) - gap);
        for (size_t k = 0; k < row.captions.size(); ++k)
        {
            SceneObject* chip = scene.CreateObject("History Caption", o);
            chip->SetSize({chipW, 0.75f * rowH});
            const float fromStart = gap + (chipW + gap) * static_cast<float>(k) + 0.5f * chipW;
            const float x = row.rightToLeft ? 0.5f * band.x - fromStart : -0.5f * band.x + fromStart;
            chip->SetLocalPosition({x, 0.0f, 0.0f});
            chip->AddComponent<Image>().SetColor(kChip);
            SceneObject* label = scene.CreateObject("Text", chip);
            label->SetSize({chipW, 0.75f * rowH});
            Text& text = label->AddComponent<Text>();
            text.SetText(row.captions[k]);
            text.SetFontSize(CaptionSize(row.captions[k], chipW, rowH, dims.CaptionScale()));
            text.SetColor(kInk);
        }
        _shown.push_back(o);
    }
}

} // namespace QEL
