#pragma once

#include "platform/core/HeadlessDriver.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <utility>

namespace QEL::Testing
{

// A widget made from its game template under a canvas, as the board and the flow spawn it, in a
// headless engine: `root` is the template's object, `widget` its component W (SetUp fails when the
// template lacks it). A fixture passes its template, and the frame step its timings need.
template <typename W> class WidgetUnderCanvas : public ::testing::Test
{
protected:
    explicit WidgetUnderCanvas(Platform::ObjectTemplate widgetTemplate, float frameStep = 1.0f / 60.0f)
        : driver(2400, 1080, frameStep), _template(std::move(widgetTemplate))
    {
    }

    void SetUp() override
    {
        canvas = driver.GetScene().CreateObject("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        root = driver.GetScene().Instantiate(_template, canvas, {});
        ASSERT_NE(root, nullptr);
        widget = root->template GetComponent<W>();
        ASSERT_NE(widget, nullptr);
    }

    Platform::HeadlessDriver driver;
    Platform::SceneObject* canvas = nullptr;
    Platform::SceneObject* root = nullptr;
    W* widget = nullptr;

private:
    Platform::ObjectTemplate _template;
};

} // namespace QEL::Testing
