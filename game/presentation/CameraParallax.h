#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Gyroscope;
}

namespace game {

// Tilts its node a little as the phone turns, from the device's gyroscope (engine::Device()), and lets
// the tilt spring back while the phone is held still. Each frame the device's turn since the last
// frame (in degrees, each angle in (−180, 180]) × m_sensitivity is added to the pull, which keeps no
// roll and is limited to m_angleLimit degrees; the pull relaxes to rest at m_springPower and the shown
// tilt follows it with rate 1 / m_smoothness (LerpUtils::SmoothLerp). The node's local rotation is its
// rest rotation turned by the shown tilt. A device without a gyroscope reads still, so the node stays
// at rest.
//
// The gyroscope is switched on before the first frame and counted by the enabled parallax components
// (_GyroRefCounter, process-wide like the device): the last one disabled switches it off.
class CameraParallax : public engine::Component {
public:
    // --- designer-set ---
    float m_angleLimit = 2.0f;
    float m_sensitivity = 1.0f;
    float m_springPower = 3.7f;
    float m_smoothness = 0.3f;

    static std::int32_t m_gyroRefCounter() { return _GyroRefCounter; }

    // The device attitude in the engine's frame: a reading q becomes (q.x, q.y, −q.z, −q.w).
    static engine::Quaternion GetDeviceRotation(const engine::Gyroscope& gyroscope);
    engine::Quaternion GetDeviceRotation() const;
    // Each angle above 180 becomes angle − 360.
    static engine::Vector3 SnapEulerAngles(engine::Vector3 euler);

    engine::Vector3 m_targetEulerDelta() const { return _targetEulerDelta; }
    engine::Vector3 m_currentEulerDelta() const { return _currentEulerDelta; }
    engine::Quaternion m_initialRotation() const { return _initialRotation; }

    // One frame of deltaTime seconds (what Update does).
    void Step(float deltaTime);

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    static inline std::int32_t _GyroRefCounter = 0;

    engine::Transform* _transform = nullptr;
    engine::Quaternion _prevRotation;
    engine::Quaternion _initialRotation;
    engine::Quaternion _targetQuaternion;
    engine::Vector3 _targetEulerDelta;
    engine::Vector3 _currentEulerDelta;
    bool _started = false;
};

}  // namespace game
