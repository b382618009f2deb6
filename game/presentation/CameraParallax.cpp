/*
 * Turns gyroscope readings into a small node tilt in two smoothed stages. Start must run first, as
 * it records the rest rotation and the reading that the first turn is measured from. Each Step
 * then adds the new turn to the pull, moves the shown tilt towards it and writes the node's
 * rotation.
 */
#include "game/presentation/CameraParallax.h"

#include "engine/services/Device.h"
#include "game/util/LerpUtils.h"

namespace game {

engine::Quaternion CameraParallax::GetDeviceRotation(const engine::Gyroscope& gyroscope) {
    const engine::Quaternion q = gyroscope.attitude();
    return {q.x, q.y, -q.z, -q.w};
}

engine::Quaternion CameraParallax::GetDeviceRotation() const {
    return GetDeviceRotation(engine::Device().gyroscope);
}

engine::Vector3 CameraParallax::SnapEulerAngles(engine::Vector3 euler) {
    // 350 becomes -10, so a small turn backwards does not count as almost a full circle.
    const auto snap = [](float angle) { return angle > 180.0f ? angle - 360.0f : angle; };
    return {snap(euler.x), snap(euler.y), snap(euler.z)};
}

void CameraParallax::OnEnable() {
    ++_GyroRefCounter;
    engine::Device().gyroscope.enabled(true);
}

void CameraParallax::OnDisable() {
    --_GyroRefCounter;
    if (_GyroRefCounter <= 0) {
        _GyroRefCounter = 0;
        engine::Device().gyroscope.enabled(false);
    }
}

void CameraParallax::Start() {
    _transform = &transform();
    engine::Device().gyroscope.enabled(true);
    _initialRotation = _transform->localRotation();
    _targetQuaternion = _initialRotation;
    _prevRotation = GetDeviceRotation();
    _targetEulerDelta = engine::Vector3::zero();
    _currentEulerDelta = engine::Vector3::zero();
    _started = true;
}

void CameraParallax::Update() {
    Step(time().deltaTime());
}

void CameraParallax::Step(float deltaTime) {
    // Step is public and may be called before Start, while _transform is still null.
    if (!_started) {
        return;
    }
    const engine::Quaternion r = GetDeviceRotation();
    const engine::Quaternion d = engine::Inverse(_prevRotation) * r;
    const engine::Vector3 e = SnapEulerAngles(d.eulerAngles());
    _targetEulerDelta += e * m_sensitivity;
    // Roll goes before the clamp so that it uses up none of the limit: a pull of (3, 4, 0) with
    // limit 2 becomes (1.2, 1.6, 0).
    _targetEulerDelta.z = 0.0f;
    _targetEulerDelta = engine::ClampMagnitude(_targetEulerDelta, m_angleLimit);
    _targetEulerDelta =
        LerpUtils::SmoothLerp(_targetEulerDelta, engine::Vector3::zero(), m_springPower, deltaTime);
    _currentEulerDelta =
        LerpUtils::SmoothLerp(_currentEulerDelta, _targetEulerDelta, 1.0f / m_smoothness, deltaTime);
    // Built from the rest rotation, not the current one, so tilts do not pile up from frame to
    // frame.
    _targetQuaternion =
        _initialRotation * engine::Quaternion::Euler(_currentEulerDelta.x, _currentEulerDelta.y, 0.0f);
    _transform->localRotation(_targetQuaternion);
    _prevRotation = r;
}

}  // namespace game
