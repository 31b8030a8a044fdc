#pragma once

#include "model/Turn.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// What was said stays on screen (the history setting): the sentences sent so far in this
// conversation, newest last, in the band Dimensions keeps along the top edge. Each shows as a row of
// its captions on its side's colour; the band holds Dimensions::HistoryRows of them and older ones
// scroll off; a row runs in its sentence's direction, as its slots did. A tap on a row (a press and
// release within a drag's threshold) has the host speak it again; a swipe across the band is no tap. The play
// area adds each sent sentence and clears the strip when a conversation ends or another starts. On its own
// object under the canvas.
class QELHistory : public Platform::Component
{
public:
    struct Row
    {
        std::vector<std::string> captions; // one per attached card, in slot order
        std::string text;                  // what is spoken
        Turn turn = Turn::Left;
        bool rightToLeft = false; // the first caption at the right end
    };

    void Add(Row row);
    void Clear();
    const std::vector<Row>& Rows() const { return _rows; }
    // The rows on screen, oldest first; each carries a Button that speaks it.
    std::vector<Platform::SceneObject*> ShownRows() const;

protected:
    // The rows laid out again across the new screen's band.
    void OnScreenResized() override { Show(); }

private:
    void Show();

    std::vector<Row> _rows;
    std::vector<Platform::Handle<Platform::SceneObject>> _shown; // owned: children of this object
};

} // namespace QEL
