#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// Scale and offset from one rect space to another: p * scale + offset.
struct RectMap {
    Vector2 scale = Vector2::one();
    Vector2 offset;

    constexpr Vector2 Apply(Vector2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    // The point that Apply turns into p (a zero scale gives the offset's point).
    Vector2 Invert(Vector2 p) const;
    Rect Apply(const Rect& r) const;
    // This map after inner: Then(inner).Apply(p) == Apply(inner.Apply(p)).
    constexpr RectMap Then(const RectMap& inner) const {
        return {Scale(scale, inner.scale), Apply(inner.offset)};
    }
};

// Where a UI element's rectangle lies inside its parent's, as the designers set it:
//  - anchorMin/anchorMax: the corners of the anchor box, as fractions of the parent rect
//    (equal corners pin the element to one point, different ones stretch it with the parent);
//  - pivot: the point of the element, as fractions of its own size, that its position places and
//    around which its Transform's local scale shrinks or grows it (and its children);
//  - anchoredPosition: the pivot's offset from the point of the anchor box at the pivot fraction;
//  - sizeDelta: the size minus the anchor box's size (the plain size when the anchors meet);
//  - offsetMin/offsetMax: the same placement told as the distances of the element's lower-left and
//    upper-right corners from the anchor box's (setting them changes the two values above).
// Units are canvas units (reference pixels on a screen canvas); y grows upwards. Rotation of the
// Transform is not applied, and its position is not read: the rect places the element.
//
// The UI's layout pass computes the rect each frame for elements under a canvas; until then the
// computed values are those of the last pass (zero before the first).
class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value) { anchorMin_ = value; }
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value) { anchorMax_ = value; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 value) { pivot_ = value; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void anchoredPosition(Vector2 value) { anchoredPosition_ = value; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value) { sizeDelta_ = value; }
    Vector2 offsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }
    void offsetMin(Vector2 value);
    Vector2 offsetMax() const { return anchoredPosition_ + Scale(sizeDelta_, Vector2::one() - pivot_); }
    void offsetMax(Vector2 value);

    // The rect in its parent's space, before its own scale, for a parent rect in that space.
    Rect ComputeLocalRect(const Rect& parentRect) const;

    // --- results of the last layout pass ---
    // The rect in its parent's space (children are laid out inside it).
    const Rect& localRect() const { return localRect_; }
    // The rect in canvas units, after every scale above and including its own.
    const Rect& canvasRect() const { return canvasRect_; }
    // From this element's local space (localRect's) to canvas units.
    const RectMap& localToCanvas() const { return localToCanvas_; }
    // The canvas it was laid out under, or nullptr.
    Canvas* canvas() const { return canvas_; }
    // The frame number of the layout pass that placed it last (0: never laid out).
    unsigned long long layoutPass() const { return layoutPass_; }

    // The anchoredPosition that puts the pivot at a point given in canvas units, under the current
    // layout of the parent (e.g. to place a copy under a finger).
    Vector2 AnchoredPositionForPivotAt(Vector2 canvasPoint) const;
    // A point in canvas units as fractions of this element's rect: (0, 0) its lower-left corner,
    // (1, 1) its upper-right one; outside values lie outside. (0, 0) for an empty rect.
    Vector2 NormalizedPoint(Vector2 canvasPoint) const;

private:
    friend class UiLayout;

    Vector2 anchorMin_ = {0.5f, 0.5f};
    Vector2 anchorMax_ = {0.5f, 0.5f};
    Vector2 pivot_ = {0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_ = {100.0f, 100.0f};

    Rect localRect_;
    Rect canvasRect_;
    Rect parentRect_;  // the parent's local rect used by the last pass
    RectMap localToCanvas_;
    RectMap parentToCanvas_;
    Canvas* canvas_ = nullptr;
    unsigned long long layoutPass_ = 0;
};

}  // namespace engine
