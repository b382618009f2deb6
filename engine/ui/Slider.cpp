/*
 * Keeps a value from 0 to 1, the anchors of a fill rect and the pointer in step. Presses and drags
 * go through FollowPointer, which turns the pointer's position into a fraction of an area rect and
 * passes it to the value setter. Set then clamps, stores, re-anchors the fill and notifies.
 * Changing the direction or the fill rect, or enabling the slider, re-anchors the fill without
 * telling listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::value(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::direction(SliderDirection value) {
    direction_ = value;
    UpdateFill();
}

void Slider::fillRect(RectTransform* value) {
    fillRect_ = value;
    UpdateFill();
}

// NaN or infinite input falls back to the current value and so leaves by the early return. value_
// is stored before listeners run, so a handler that reads value() sees the new one.
void Slider::Set(float value, bool notify) {
    const float next = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : value_;
    if (next == value_) {
        return;
    }
    value_ = next;
    UpdateFill();
    if (notify) {
        m_onValueChanged.Invoke(value_);
    }
}

// At 0.25, LeftToRight spans the x anchors 0 to 0.25 and RightToLeft 0.75 to 1; the other axis
// keeps its full span.
void Slider::UpdateFill() {
    RectTransform* fill = fillRect_.get();
    if (fill == nullptr) {
        return;
    }
    Vector2 low = Vector2::zero();
    Vector2 high = Vector2::one();
    switch (direction_) {
        case SliderDirection::LeftToRight:
            high.x = value_;
            break;
        case SliderDirection::RightToLeft:
            low.x = 1.0f - value_;
            break;
        case SliderDirection::BottomToTop:
            high.y = value_;
            break;
        case SliderDirection::TopToBottom:
            low.y = 1.0f - value_;
            break;
    }
    fill->SetAnchors(low, high);
}

void Slider::FollowPointer(const PointerEvent& event) {
    if (!IsInteractable()) {
        return;
    }
    RectTransform* area = nullptr;
    // The parent is measured rather than the fill, whose own anchors move with the value.
    if (RectTransform* fill = fillRect_.get(); fill != nullptr && fill->transform().parent() != nullptr) {
        area = fill->transform().parent()->gameObject().GetComponent<RectTransform>();
    }
    if (area == nullptr) {
        area = GetComponent<RectTransform>();
    }
    if (area == nullptr || area->canvas() == nullptr) {
        return;
    }
    const Vector2 at = area->NormalizedPoint(area->canvas()->ScreenToCanvas(event.position));
    switch (direction_) {
        case SliderDirection::LeftToRight:
            value(at.x);
            break;
        case SliderDirection::RightToLeft:
            value(1.0f - at.x);
            break;
        case SliderDirection::BottomToTop:
            value(at.y);
            break;
        case SliderDirection::TopToBottom:
            value(1.0f - at.y);
            break;
    }
}

void Slider::OnPointerPress(const PointerEvent& event) {
    Selectable::OnPointerPress(event);
    FollowPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    FollowPointer(event);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateFill();
}

}  // namespace engine
