#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace engine {
class Text;
}

namespace game {

// The gift box's animation controller as the box drives it: a trigger by name. The animation
// package's controller is adapted to it on the box template; its end-of-animation event calls
// BoxEventDestroy::OnExplosionDestroy.
class BoxAnimator : public engine::Component {
public:
    virtual void SetTrigger(std::string_view trigger) = 0;
};

// The gift box at the end of the garage's row: it shows how many upgrade levels remain until it
// opens, plays its opening animation ("Boom") and sets off its explosion effects.
class BoxView : public engine::Component {
public:
    static constexpr std::string_view kBoomTrigger = "Boom";
    static constexpr float kExplosionSeconds = 2.0f;

    // --- designer-set ---
    engine::Ref<engine::Text> m_textView;
    std::vector<engine::Template> m_explosionSystems;
    engine::Vector3 m_offset;

    void SetCount(int count);
    void PlayAnimation();
    // A copy of every explosion effect at the box (plus m_offset), each gone after 2 seconds.
    void StartExplosion();

protected:
    void Awake() override;

private:
    engine::Ref<BoxAnimator> _animator;
};

// On a child of the box: the end of the box animation calls OnExplosionDestroy, which destroys the
// box (its parent).
class BoxEventDestroy : public engine::Component {
public:
    void OnExplosionDestroy();
};

}  // namespace game
