/*
 * Places a camera at a fixed offset from its target each LateUpdate. Awake computes the offset
 * from the angles and distance, and UpdatePosition reuses it, easing only the height.
 */
#include "game/presentation/FixedAngleCamera.h"

#include <algorithm>

#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"

namespace game {

void FixedAngleCamera::Awake() {
    _transform = &transform();
    UpdateOffset();
}

void FixedAngleCamera::SetTarget(engine::Transform* target) {
    m_lookTarget = target != nullptr ? target->gameObject().ref() : engine::Ref<engine::SceneObject>();
}

void FixedAngleCamera::SetPosition(engine::Vector3 pos) {
    transform().position(pos);
}

void FixedAngleCamera::SetRotation(engine::Quaternion rotation) {
    transform().rotation(rotation);
}

void FixedAngleCamera::UpdateOffset() {
    // The right-hand factor applies first: tilt, then turn about the vertical, so the horizontal
    // angle leaves the camera's elevation unchanged.
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(m_horizontalAngle, engine::Vector3::up()) *
                                    engine::Quaternion::AngleAxis(-m_verticalAngle, engine::Vector3::right());
    _offset = turn * engine::Vector3::forward() * m_distance;
}

void FixedAngleCamera::LateUpdate() {
    UpdatePosition(time().deltaTime());
}

void FixedAngleCamera::UpdatePosition(float delta) {
    const engine::SceneObject* target = m_lookTarget.get();
    if (target == nullptr) {
        return;
    }
    engine::Transform& self = transform();
    const engine::Vector3 ideal = target->transform().position() + _offset;
    // At the default 100, any frame of 0.01 s or longer gives factor 1, and the height lands on
    // the ideal at once.
    float height = engine::Lerp(self.position().y, ideal.y, engine::Clamp01(m_lerpYCoef * delta));
    // With ideal 10 and limits of 5, an eased height of 2 is raised to 5.
    height = std::max(ideal.y - m_maxOffsetYTop, std::min(height, ideal.y + m_maxOffsetYBottom));
    self.position({ideal.x, height, ideal.z});
    self.rotation(engine::Quaternion::LookRotation(-_offset, engine::Vector3::up()));
}

}  // namespace game
