#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// The tints a selectable puts on its target graphic in each state (multiplied onto the graphic's
// own colour, then by colorMultiplier).
struct ColorBlock {
    Color normal = Color::white();
    Color highlighted = {0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed = {0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled = {0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    friend constexpr bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A UI element the player works: it tracks the pointers over it and pressing it, and shows its
// state by tinting its target graphic (by default the Graphic on its own object). It is
// interactable when its own flag is set and every CanvasGroup above lets it; a selectable that is
// not interactable shows the disabled tint and ignores pointers.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerLeaveHandler,
                   public PointerPressHandler,
                   public PointerReleaseHandler {
public:
    bool interactable() const { return interactable_; }
    void interactable(bool value);
    // interactable and allowed by the canvas groups above.
    bool IsInteractable() const;

    const ColorBlock& colors() const { return colors_; }
    void colors(const ColorBlock& value);
    Graphic* targetGraphic() const;
    void targetGraphic(Graphic* value);

    SelectionState currentState() const;
    // Puts the current state's tint on the target graphic (the layout pass calls it every frame,
    // which picks up canvas groups' changes).
    void ApplyTint();

    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerLeave(const PointerEvent& event) override;
    void OnPointerPress(const PointerEvent& event) override;
    void OnPointerRelease(const PointerEvent& event) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool pointerInside() const { return pointersInside_ > 0; }
    bool pointerDown() const { return pointersDown_ > 0; }

private:
    ColorBlock colors_;
    mutable Ref<Graphic> targetGraphic_;
    mutable bool targetLookedUp_ = false;
    int pointersInside_ = 0;
    int pointersDown_ = 0;
    bool interactable_ = true;
};

// A push button: a click (press and release on it) by a pointer says m_onClick while it is
// interactable.
class Button : public Selectable, public PointerClickHandler {
public:
    DesignerEvent<> m_onClick;

    // Clicks the button as a pointer would: says m_onClick when it is active, enabled and
    // interactable. Returns whether it did.
    bool Click();

    void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace engine
