#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/race/DragRaceManager.h"

namespace game {

// The race camera: stands beside the player's car at one of three designer-placed stations, swinging
// between them so the opponents stay in view, and looks at a node of the player's car ("Bone_top").
// On the race's virtual camera object; the race manager switches that object on at the race start.
//
// After every frame's updates (the cars have moved and animated):
//   1. c = the opponents' weighted centre (GetCenterOfMass): a car d = its z − the player's z away
//      (d < 0 ahead) weighs 15 − d when ahead, max(15 − d, 0.1) when level or behind;
//   2. v = (c.x + 3, 0, c.z) − the player's position, flattened; a = the signed angle from v to the
//      world x axis about the up axis (negative when v × x points down); m_angle = a / 70 in −1 … 1
//      (unless m_useCustomAngle, when m_angle is the designer's);
//   3. the camera stands on the spherical interpolation from the centre station towards the max
//      station (m_angle ≥ 0) or the min station (m_angle < 0) by |m_angle|;
//   4. once the look target is known, the camera turns towards it (plus m_lookTargetOffset), smoothly
//      with m_lerpRatio (LerpUtils::SmoothLerp), at once with m_useCustomAngle.
// The look target is looked up when the race enters Starting (or when the camera is switched on
// later than that) and the camera, placed at its station, turns to it at once; a car without it logs
// "Look target not found by name: <name>" and the camera then only moves.
//
// With one lane, or every opponent gone, there is no opponent to weigh: the centre is taken to be the
// player's own position, which puts v along +x, the angle at 0 and the camera at its centre station.
class RaceCameraController : public engine::Component {
public:
    // --- designer-set ---
    std::string m_lookTargetBoneName = "Bone_top";
    engine::Vector3 m_lookTargetOffset;
    float m_lerpRatio = 1.0f;
    engine::Ref<engine::SceneObject> m_minAnglePos;
    engine::Ref<engine::SceneObject> m_centerAnglePos;
    engine::Ref<engine::SceneObject> m_maxAnglePos;
    bool m_useCustomAngle = false;
    float m_angle = 0.0f;

    // The x offset of the opponents' centre, the angle that reaches a station, and the weights.
    static constexpr float kCenterOffsetX = 3.0f;
    static constexpr float kMaxAngle = 70.0f;
    static constexpr float kWeightBase = 15.0f;
    static constexpr float kMinWeight = 0.1f;

    void Inject(engine::di::Container& container) override;

    void OnRaceStateChanged(DragRaceManager::RaceState prevState, DragRaceManager::RaceState newState);
    // The weighted centre of the opponents; the player's position when there is none.
    engine::Vector3 GetCenterOfMass() const;

    // The weight of an opponent d units along z from the player (d < 0: ahead).
    static float OpponentWeight(float d);
    // m_angle for a centre c seen from the player at p.
    static float AngleFor(engine::Vector3 center, engine::Vector3 player);

    engine::Transform* m_lookTarget() const { return _lookTarget ? &_lookTarget->transform() : nullptr; }

    // One step after the frame's updates, over deltaTime seconds (what LateUpdate does).
    void Step(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void FindLookTarget();
    // Steps 1 to 3: the angle and the place on the stations' sphere.
    void PlaceAtStation();
    engine::Vector3 LookPoint() const;

    engine::Ref<DragRaceManager> _dragRaceManager;
    engine::Transform* _transform = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> _cars;
    engine::Ref<engine::SceneObject> _playerCar;
    engine::Ref<engine::SceneObject> _lookTarget;
    Subscription _onRaceStateChange;
};

}  // namespace game
