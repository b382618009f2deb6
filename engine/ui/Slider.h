#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value from 0 to 1 shown by a fill rect: the fill's anchors span the part of its parent that
// the value covers in the slider's direction (designers give the fill zero offsets so that it
// covers that part exactly). An interactable slider follows a pointer pressed or dragged on it;
// value changes say m_onValueChanged with the new value.
class Slider : public Selectable, public DragHandler {
public:
    DesignerEvent<float> m_onValueChanged;

    float value() const { return value_; }
    // Limited to 0 ... 1; says m_onValueChanged when the value changes.
    void value(float value);
    void SetValueWithoutNotify(float value);

    SliderDirection direction() const { return direction_; }
    void direction(SliderDirection value);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void fillRect(RectTransform* value);

    void OnPointerPress(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateFill();
    // Moves the value to the pointer's place along the slider (the fill's parent's rect when there
    // is a fill, else the slider's own).
    void FollowPointer(const PointerEvent& event);

    Ref<RectTransform> fillRect_;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float value_ = 0.0f;
};

}  // namespace engine
