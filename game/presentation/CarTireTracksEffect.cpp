/*
 * Gives the car's wheels trackers that draw their marks. CreateTire finds the wheels node and
 * SetTireTracks walks it down to the leaves; LateUpdate then moves each tracker to its wheel.
 * Before CreateTire runs the list is empty and LateUpdate does nothing.
 */
#include "game/presentation/CarTireTracksEffect.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/presentation/CarEffectLookup.h"
#include "game/presentation/CarTireTracks.h"
#include "game/util/PositionNodeExtension.h"

namespace game {

void CarTireTracksEffect::Awake() {
    _random = engine::RandomStream::ForRun(engine::StreamPathOf(transform()));
}

void CarTireTracksEffect::CreateTire() {
    if (m_wheelsObject.empty()) {
        return;
    }
    engine::Transform& car = car_effects::CarRootOf(transform());
    if (engine::Transform* wheels = PositionNodeExtension::FindRecursive(car, m_wheelsObject)) {
        SetTireTracks(*wheels);
    }
}

void CarTireTracksEffect::SetTireTracks(engine::Transform& obj) {
    if (obj.childCount() > 0) {
        for (int i = 0; i < obj.childCount(); ++i) {
            SetTireTracks(obj.GetChild(i));
        }
        return;
    }
    // The tracker is a child of this effect and not of the wheel, so it takes no rotation from the
    // wheel.
    engine::SceneObject& tracker = gameObject().scene().CreateObject("TireTracker", &transform());
    CarTireTracks& tracks = tracker.AddComponent<CarTireTracks>();
    tracks.m_trail(m_trail);
    tracks.m_destroyOnUp(!m_noDestroyOnUp);
    _tiresWithTarget.emplace_back(tracker.ref(), obj.gameObject().ref());
}

void CarTireTracksEffect::LateUpdate() {
    for (const auto& [trackerRef, wheelRef] : _tiresWithTarget) {
        engine::SceneObject* tracker = trackerRef.get();
        const engine::SceneObject* wheel = wheelRef.get();
        if (tracker == nullptr || wheel == nullptr) {
            continue;
        }
        engine::Transform& node = tracker->transform();
        node.position(wheel->transform().position());
        engine::Vector3 local = node.localPosition();
        // The position is taken afresh from the wheel beforehand, so neither scale nor jitter
        // builds up over frames. A local x of 0.8 with m_scaleX 0.9 gives 0.72, jittered within
        // 0.62 to 0.82.
        local.x = local.x * m_scaleX + _random.Range(-kJitter, kJitter);
        node.localPosition(local);
    }
}

}  // namespace game
