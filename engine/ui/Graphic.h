#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class DrawList;
class RectTransform;
class TextMeasurer;

// Where and how the layout pass asks a graphic to draw itself.
struct GraphicDrawContext {
    Rect rect;                              // the element's rect in draw space
    float unitsToDraw = 1.0f;               // draw-space units per canvas unit
    float rasterScale = 1.0f;               // pixels per canvas unit for rasterised texts
    Vector2 elementScale = Vector2::one();  // the scales above and of the element itself
    Rect canvasRect;                        // the whole canvas in draw space
    Color color;  // final colour: own colour times tint, alpha times the groups' alphas
    float grayscale = 0.0f;
};

// A visible UI element: an image or a text on an object with a RectTransform under a Canvas.
// color is the designer's colour; a Selectable multiplies a state tint onto it (color stays what
// the designer set). A raycast target is hit by pointers (and hides what lies beneath it from
// them); other graphics let pointers through.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }
    Color stateTint() const { return stateTint_; }
    void stateTint(Color value) { stateTint_ = value; }

    // The RectTransform on the same object, or nullptr.
    RectTransform* rectTransform() const;

    // --- results of the last layout pass ---
    // The product of the alphas of the canvas groups above it.
    float groupAlpha() const { return groupAlpha_; }
    // Whether a canvas group above keeps pointers from hitting it.
    bool blockedByGroup() const { return blockedByGroup_; }
    // How grey its GraphicEffects make it, 0..1.
    float grayscale() const { return grayscale_; }
    // color * stateTint, with the group alpha applied.
    Color drawColor() const;

    // Appends its draw items.
    virtual void Populate(DrawList& out, const GraphicDrawContext& context) const = 0;

protected:
    explicit Graphic(Color color) : color_(color) {}

private:
    friend class UiLayout;

    Color color_;
    Color stateTint_ = Color::white();
    bool raycastTarget_ = true;
    mutable Ref<RectTransform> rectTransform_;
    float groupAlpha_ = 1.0f;
    float grayscale_ = 0.0f;
    bool blockedByGroup_ = false;
};

}  // namespace engine
