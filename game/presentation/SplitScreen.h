#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/SceneSingleton.h"
#include "game/util/ExecutionOrderAttributes.h"

namespace engine {
class Camera;
}

namespace game {

class SplitScreenCamera;

// Shares the screen among the registered cameras: the scene's one layout (a SceneSingleton, so it
// exists before the cameras that register with it, and outlives scene loads). Each registration or
// deregistration recomputes the viewports (UpdateScreens), nothing else does.
//
// The layouts sort the cameras by m_priority (lower first; equal priorities in no particular order)
// and give each a share s = (1 − p × (n − 1)) / n of the screen, with gaps of p = m_padding between
// the views: stacked from the bottom (SplitScreenHorizontal) or side by side from the left
// (SplitScreenVertical). One camera fills the screen.
class SplitScreen : public SceneSingleton<SplitScreen> {
public:
    using ExecutionOrderAnnotation = ExecuteBefore<SplitScreenCamera>;

    std::vector<engine::Ref<SplitScreenCamera>> m_screens;

    void RegisterCamera(SplitScreenCamera& screen);
    void DeregisterCamera(SplitScreenCamera& screen);
    virtual void UpdateScreens() = 0;

    // A view's share of the screen for n views with a gap p.
    static float ShareOf(int count, float padding);

protected:
    // The registered cameras that still live, in priority order.
    std::vector<SplitScreenCamera*> SortedScreens();
};

// Views stacked from the bottom of the screen upwards.
class SplitScreenHorizontal : public SplitScreen {
public:
    float m_padding = 0.01f;
    void UpdateScreens() override;
};

// Views side by side from the left.
class SplitScreenVertical : public SplitScreen {
public:
    float m_padding = 0.01f;
    void UpdateScreens() override;
};

// A camera that takes part in the split screen while enabled. Its camera is the one on its object.
class SplitScreenCamera : public engine::Component {
public:
    static constexpr int kExecutionOrder = 0;

    engine::Ref<engine::Camera> m_camera;
    std::int32_t m_priority = 0;

    // Sets the camera's viewport (screen fractions).
    void SetRect(engine::Rect rect);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<SplitScreen> _registeredWith;
};

}  // namespace game
