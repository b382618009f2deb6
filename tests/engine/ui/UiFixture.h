#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {

// An engine with one scene, a UI on a 1920 x 1080 screen measured by the fixed-advance measurer,
// and helpers that build elements the way the layout loader does.
class UiFixture : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.CreateScene("Ui");
    FixedAdvanceTextMeasurer measurer;
    UiSystem ui{measurer};

    // A screen canvas with a raycaster, registered with the UI.
    Canvas& MakeCanvas(std::string name = "Canvas", int sortingOrder = 0) {
        SceneObject& object = scene.CreateObject(std::move(name));
        object.AddComponent<RectTransform>();
        auto& canvas = object.AddComponent<Canvas>();
        canvas.sortingOrder(sortingOrder);
        object.AddComponent<UiRaycaster>();
        ui.Register(canvas);
        return canvas;
    }

    // A child element pinned by its centre at `position` from the parent's centre.
    SceneObject& MakeElement(std::string name, Component& parent, Vector2 position, Vector2 size) {
        SceneObject& object = scene.CreateObject(std::move(name), &parent.transform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchoredPosition(position);
        rect.sizeDelta(size);
        return object;
    }

    Image& MakeImage(std::string name, Component& parent, Vector2 position, Vector2 size,
                     Color color = Color::white()) {
        return MakeElement(std::move(name), parent, position, size).AddComponent<Image>(color);
    }

    // The screen point at a canvas-unit offset from the centre of a 1920 x 1080 canvas at scale 1.
    static Vector2 Screen(Vector2 fromCentre) { return Vector2(960.0f, 540.0f) + fromCentre; }
};

}  // namespace engine::testing
