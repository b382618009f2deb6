/*
 * Shows a number on the gift box, triggers its opening animation and spawns its explosion effects.
 * The calls do not wait for one another, so the caller times them.
 */
#include "game/ui/BoxView.h"

#include <fmt/format.h>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"

namespace game {

void BoxView::Awake() {
    _animator = GetComponentInChildren<BoxAnimator>(true);
}

void BoxView::SetCount(int count) {
    if (engine::Text* text = m_textView.get()) {
        text->text(fmt::format("{}", count));
    }
}

void BoxView::PlayAnimation() {
    if (BoxAnimator* animator = _animator.get()) {
        animator->SetTrigger(kBoomTrigger);
    } else {
        Log::Error("BoxView.PlayAnimation: the box has no animation controller");
    }
}

void BoxView::StartExplosion() {
    const engine::Vector3 at = transform().position() + m_offset;
    for (const engine::Template& effect : m_explosionSystems) {
        if (!effect.build) {
            continue;
        }
        engine::SceneObject& copy =
            engine::Instantiate(effect, gameObject().scene(), at, transform().rotation());
        // No reference to the copy is kept, so its removal is scheduled right here.
        engine::Destroy(copy, kExplosionSeconds);
    }
}

void BoxEventDestroy::OnExplosionDestroy() {
    // This component sits on a child; destroying only its own object would leave the box standing.
    if (engine::Transform* parent = transform().parent()) {
        engine::Destroy(parent->gameObject());
    }
}

}  // namespace game
