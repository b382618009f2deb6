#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/presentation/IFollowCamera.h"

namespace game {

// Follows a target from a fixed angle and distance: the camera stands at the target + _offset, where
// _offset turns the forward axis up by m_verticalAngle and round by m_horizontalAngle and has length
// m_distance (about (7.07, 17.32, 7.07) with the defaults), and looks back along it. After the frame's
// updates it follows the target's x and z exactly; its height moves towards the ideal height at
// m_lerpYCoef per second (the factor limited to 1) and never lags more than m_maxOffsetYTop below or
// m_maxOffsetYBottom above it. Without a target it stays where it is.
//
// Call UpdateOffset() after changing the angles or the distance.
class FixedAngleCamera : public engine::Component, public IFollowCamera {
public:
    // --- designer-set ---
    float m_horizontalAngle = 45.0f;
    float m_verticalAngle = 60.0f;
    float m_distance = 20.0f;
    engine::Ref<engine::SceneObject> m_lookTarget;
    float m_lerpYCoef = 100.0f;
    float m_maxOffsetYBottom = 5.0f;
    float m_maxOffsetYTop = 5.0f;

    void SetTarget(engine::Transform* target) override;

    void SetPosition(engine::Vector3 pos);
    void SetRotation(engine::Quaternion rotation);
    void UpdatePosition(float delta);
    void UpdateOffset();
    engine::Vector3 m_offset() const { return _offset; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vector3 _offset;
    engine::Transform* _transform = nullptr;
};

}  // namespace game
