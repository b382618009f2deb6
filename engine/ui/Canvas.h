#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/DrawList.h"

namespace engine {

class UiSystem;

// The root of a UI: the elements below its object (RectTransforms) are laid out inside it and
// drawn in hierarchy order, parents before children, siblings in sibling order.
//
// A screen canvas covers the screen. Its size in canvas units is the screen size divided by the
// scale factor its CanvasScaler gives for the screen, so a layout made for the reference
// resolution holds on other screens. A world canvas stands in the scene: its size is its own
// RectTransform's, and its object's Transform places it in the world (a scale of 0.01 makes 100
// canvas units a metre).
//
// Canvases are drawn in ascending sortingOrder (ties: the order they were registered); pointers
// hit the topmost. A Canvas is known to a UiSystem once registered: the layout loader registers the
// canvases it builds, and a canvas injected from a container that holds a UiSystem registers itself.
// A Canvas below another Canvas's object is drawn as part of the outer one.
class Canvas : public Component {
public:
    ~Canvas() override;

    CanvasRenderMode renderMode() const { return renderMode_; }
    void renderMode(CanvasRenderMode value) { renderMode_ = value; }
    CanvasScaler& scaler() { return scaler_; }
    const CanvasScaler& scaler() const { return scaler_; }
    void scaler(const CanvasScaler& value) { scaler_ = value; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }
    // Pixels a world canvas's texts are rasterised at per canvas unit.
    float worldPixelsPerUnit() const { return worldPixelsPerUnit_; }
    void worldPixelsPerUnit(float value) { worldPixelsPerUnit_ = value; }

    // --- results of the last layout pass ---
    // Screen pixels per canvas unit (screen canvases; 1 for world ones).
    float scaleFactor() const { return scaleFactor_; }
    // The canvas's size in canvas units.
    Vector2 size() const { return size_; }
    // A screen point (pixels, y up) in canvas units.
    Vector2 ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / scaleFactor_; }
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * scaleFactor_; }

    UiSystem* system() const { return system_; }
    void Inject(di::Container& container) override;

protected:
    void OnDestroy() override;

private:
    friend class UiSystem;
    friend class UiLayout;

    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpace;
    CanvasScaler scaler_;
    int sortingOrder_ = 0;
    float worldPixelsPerUnit_ = 1.0f;
    float scaleFactor_ = 1.0f;
    Vector2 size_;
    UiSystem* system_ = nullptr;
};

// Lets pointers hit the elements of the canvas on its object; switch it off (enabled(false)) and
// pointers pass through the whole canvas, as if it were not there.
class UiRaycaster : public Component {};

// Acts on every element below its object: their alpha is multiplied by alpha, their selectables
// are inert unless interactable, and they are not hit by pointers unless blocksRaycasts. Groups
// nest: alphas multiply, the flags must hold at every level.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float value) { alpha_ = value; }
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { blocksRaycasts_ = value; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
