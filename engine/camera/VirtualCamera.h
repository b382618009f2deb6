#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class CameraBrain;

// Where a camera stands, where it looks and its lens.
struct CameraState {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
};

// A camera placement the main camera can take: a CameraBrain on the main camera's object moves it to
// the highest-priority virtual camera that is active and enabled. Switching cameras is switching
// virtual cameras on and off (or changing priorities).
//
// The placement is the virtual camera's own position and rotation, unless a follow target is set
// (then it stands at the target's position + the follow offset, in world space) or a look-at target
// (then it turns to face the target's position + the look-at offset, world up kept up). Targets that
// are destroyed are dropped.
//
// On enabling it registers with every brain in the loaded scenes, on disabling it leaves them; a
// brain made later finds the enabled ones itself.
class VirtualCamera : public Component {
public:
    int priority() const { return priority_; }
    void priority(int value) { priority_ = value; }
    float fieldOfView() const { return fieldOfView_; }
    // Limited to 1 ... 179 degrees.
    void fieldOfView(float degrees);
    // Seconds the brain blends into this camera; negative (the default) uses the brain's own time,
    // 0 cuts.
    float blendInTime() const { return blendInTime_; }
    void blendInTime(float seconds) { blendInTime_ = seconds; }

    void follow(Transform* target, Vector3 offset = {});
    void lookAt(Transform* target, Vector3 offset = {});
    Transform* followTarget() const { return follow_.object ? follow_.transform : nullptr; }
    Transform* lookAtTarget() const { return lookAt_.object ? lookAt_.transform : nullptr; }

    // The placement this camera asks for now.
    CameraState State() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Target {
        Transform* transform = nullptr;
        Ref<SceneObject> object;
        Vector3 offset;
    };

    Target follow_;
    Target lookAt_;
    std::vector<Ref<CameraBrain>> brains_;
    int priority_ = 10;
    float fieldOfView_ = 60.0f;
    float blendInTime_ = -1.0f;
};

}  // namespace engine
