/*
 * Places a rectangle inside its parent's from anchors, pivot, position and size, and converts
 * points between canvas units and rect spaces. ComputeLocalRect() works from the parent rect it is
 * given, while the point queries use the results stored by the last layout pass.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 RectMap::Invert(Vector2 p) const {
    const float x = scale.x != 0.0f ? (p.x - offset.x) / scale.x : 0.0f;
    const float y = scale.y != 0.0f ? (p.y - offset.y) / scale.y : 0.0f;
    return {x, y};
}

Rect RectMap::Apply(const Rect& r) const {
    // A negative scale swaps the corners, so they are sorted again.
    const Vector2 a = Apply(r.min());
    const Vector2 b = Apply(r.max());
    const Vector2 low = Min(a, b);
    const Vector2 high = Max(a, b);
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

void RectTransform::offsetMin(Vector2 value) {
    // The opposite corner stays put: with pivot 0.5, size 100 and position 0, moving the low edge
    // from -50 to -30 gives size 80 and position 10, and the high edge remains at 50.
    const Vector2 change = value - offsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Scale(change, Vector2::one() - pivot_);
}

void RectTransform::offsetMax(Vector2 value) {
    const Vector2 change = value - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Scale(change, pivot_);
}

Rect RectTransform::ComputeLocalRect(const Rect& parentRect) const {
    const Vector2 origin = parentRect.position();
    const Vector2 anchorLow = origin + Scale(parentRect.size(), anchorMin_);
    const Vector2 anchorHigh = origin + Scale(parentRect.size(), anchorMax_);
    // For a parent 0 to 200 wide, anchors 0.25 and 0.75 span 50 to 150; a sizeDelta of 20 makes
    // the width 120.
    const Vector2 size = anchorHigh - anchorLow + sizeDelta_;
    const Vector2 pivotAt = anchorLow + Scale(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
    return Rect(pivotAt - Scale(size, pivot_), size);
}

Vector2 RectTransform::AnchoredPositionForPivotAt(Vector2 canvasPoint) const {
    const Vector2 inParent = parentToCanvas_.Invert(canvasPoint);
    const Vector2 origin = parentRect_.position();
    const Vector2 anchorLow = origin + Scale(parentRect_.size(), anchorMin_);
    const Vector2 anchorHigh = origin + Scale(parentRect_.size(), anchorMax_);
    // Solves ComputeLocalRect's pivotAt for the anchored position.
    return inParent - (anchorLow + Scale(anchorHigh - anchorLow, pivot_));
}

Vector2 RectTransform::NormalizedPoint(Vector2 canvasPoint) const {
    const Rect& r = canvasRect_;
    if (r.width == 0.0f || r.height == 0.0f) {
        return Vector2::zero();
    }
    return {(canvasPoint.x - r.x) / r.width, (canvasPoint.y - r.y) / r.height};
}

}  // namespace engine
