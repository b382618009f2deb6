/*
 * Turns the cars' positions into a camera position and rotation. The race manager found in Inject
 * feeds two paths: Awake subscribes to its state changes, and OnEnable takes a snapshot of the
 * cars. Either path can call FindLookTarget, which fixes the node to look at and aims the camera
 * once without smoothing. After that, LateUpdate runs Step, which first moves the camera through
 * PlaceAtStation and then rotates it from that new position.
 */
#include "game/presentation/RaceCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/di/Container.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "game/core/Log.h"
#include "game/race/RaceCarInfo.h"
#include "game/util/LerpUtils.h"
#include "game/util/PositionNodeExtension.h"

namespace game {

void RaceCameraController::Inject(engine::di::Container& container) {
    _dragRaceManager = container.TryResolve<DragRaceManager>();
}

void RaceCameraController::Awake() {
    _transform = &transform();
    if (DragRaceManager* manager = _dragRaceManager.get()) {
        _onRaceStateChange = manager->m_raceState.m_onStateChange.SubscribeScoped(
            {this, &RaceCameraController::OnRaceStateChanged});
    }
    // Clears any value set before Awake, so a custom angle takes effect only when it is switched
    // on afterwards.
    m_useCustomAngle = false;
}

void RaceCameraController::OnEnable() {
    // The object can be enabled more than once, so the list starts empty each time or the cars
    // would be weighed twice. Cars that join later are not weighed until the next enable.
    _cars.clear();
    _playerCar.reset();
    DragRaceManager* manager = _dragRaceManager.get();
    if (manager == nullptr) {
        return;
    }
    for (RaceCarInfo* car : manager->m_raceCars()) {
        if (car != nullptr) {
            _cars.push_back(car->gameObject().ref());
        }
    }
    _playerCar = manager->m_playerCar();
    // The manager switches this camera on after it has entered Starting.
    if (!_lookTarget && manager->m_raceState.m_curState() != DragRaceManager::RaceState::None) {
        FindLookTarget();
    }
}

void RaceCameraController::OnRaceStateChanged(DragRaceManager::RaceState,
                                              DragRaceManager::RaceState newState) {
    if (newState == DragRaceManager::RaceState::Starting) {
        FindLookTarget();
    }
}

void RaceCameraController::FindLookTarget() {
    engine::Transform* found = nullptr;
    DragRaceManager* manager = _dragRaceManager.get();
    if (engine::SceneObject* player = manager != nullptr ? manager->m_playerCar() : nullptr) {
        found = PositionNodeExtension::FindRecursive(player->transform(), m_lookTargetBoneName);
    }
    // A failed lookup also clears an earlier target, so Step stops rotating instead of following a
    // stale node.
    _lookTarget = found != nullptr ? found->gameObject().ref() : engine::Ref<engine::SceneObject>();
    Log::AssertIfNull(found, "Look target not found by name: " + m_lookTargetBoneName, &gameObject());
    if (found != nullptr) {
        // From the station it is about to take, not from wherever the object was left.
        PlaceAtStation();
        const engine::Vector3 direction = (LookPoint() - _transform->position()).normalized();
        _transform->rotation(engine::Quaternion::LookRotation(direction));
    }
}

engine::Vector3 RaceCameraController::LookPoint() const {
    // Dereferences the target unchecked: callers must first make sure that _lookTarget is set, as
    // FindLookTarget and Step do.
    return _lookTarget->transform().position() + m_lookTargetOffset;
}

float RaceCameraController::OpponentWeight(float d) {
    // Cars ahead count more: d = -10 weighs 25, d = 10 weighs 5, and d = 20 would give -5 but is
    // held at 0.1. The floor keeps each weight positive, so the total can serve as a divisor.
    return d < 0.0f ? kWeightBase - d : std::max(kWeightBase - d, kMinWeight);
}

engine::Vector3 RaceCameraController::GetCenterOfMass() const {
    const engine::SceneObject* player = _playerCar.get();
    const engine::Vector3 playerPosition = player ? player->transform().position() : _transform->position();
    engine::Vector3 sum;
    float weights = 0.0f;
    for (const auto& car : _cars) {
        const engine::SceneObject* object = car.get();
        // The snapshot may contain the player's own car, which must not pull the centre towards
        // itself; cars that are gone are passed over as well.
        if (object == nullptr || object == player) {
            continue;
        }
        const engine::Vector3 position = object->transform().position();
        const float w = OpponentWeight(position.z - playerPosition.z);
        sum += position * w;
        weights += w;
    }
    // With opponents at d = -10 and d = 10 the centre lies at (-10 × 25 + 10 × 5) / 30, about 6.7
    // units ahead of the player. A zero total means that no opponent was counted.
    return weights > 0.0f ? sum / weights : playerPosition;
}

float RaceCameraController::AngleFor(engine::Vector3 center, engine::Vector3 player) {
    engine::Vector3 v = engine::Vector3(center.x + kCenterOffsetX, center.y, center.z) - player;
    // Height is dropped so that the angle is measured purely in the ground plane.
    v.y = 0.0f;
    const engine::Vector3 dir = v.normalized();
    const float a = engine::SignedAngle(dir, engine::Vector3::right(), engine::Vector3::up());
    // For v = (6, 0, -6) the angle is -45 degrees and the result about -0.64; anything beyond 70
    // degrees stays at the end station.
    return std::clamp(a / kMaxAngle, -1.0f, 1.0f);
}

void RaceCameraController::LateUpdate() {
    Step(time().deltaTime());
}

void RaceCameraController::PlaceAtStation() {
    const engine::SceneObject* player = _playerCar.get();
    // Without a player car, or with a custom angle, m_angle keeps its present value and still
    // selects the station below.
    if (player != nullptr && !m_useCustomAngle) {
        m_angle = AngleFor(GetCenterOfMass(), player->transform().position());
    }
    const engine::SceneObject* center = m_centerAnglePos.get();
    // The sign picks the side station and the size tells how far to go: -0.5 is halfway from the
    // centre station to the min station.
    const engine::SceneObject* side = (m_angle >= 0.0f ? m_maxAnglePos : m_minAnglePos).get();
    if (center != nullptr && side != nullptr) {
        _transform->position(
            engine::Slerp(center->transform().position(), side->transform().position(), std::fabs(m_angle)));
    }
}

void RaceCameraController::Step(float deltaTime) {
    // Must come before the rotation, because the look direction is measured from the position set
    // here.
    PlaceAtStation();
    if (_lookTarget) {
        const engine::Vector3 direction = (LookPoint() - _transform->position()).normalized();
        const engine::Quaternion goal = engine::Quaternion::LookRotation(direction);
        _transform->rotation(
            m_useCustomAngle ? goal
                             : LerpUtils::SmoothLerp(_transform->rotation(), goal, m_lerpRatio, deltaTime));
    }
}

}  // namespace game
