/*
 * Draws one wheel's mark as a routine that starts after a random wait and then runs once a frame.
 * Each pass either pins the current mark to the ground, lets it go when the wheel has lifted, or
 * begins a new one when the wheel is low again.
 */
#include "game/presentation/CarTireTracks.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Log.h"

namespace game {

void CarTireTracks::Awake() {
    _random = engine::RandomStream::ForRun(engine::StreamPathOf(transform()));
}

void CarTireTracks::Start() {
    if (m_trail_ != nullptr) {
        StartRoutine(Algorithm());
    } else {
        Log::Error("Set m_trail value", &gameObject());
    }
}

float CarTireTracks::GetTimeWaiter() {
    return _random.Range(1.0f, 2.0f);
}

engine::Routine CarTireTracks::Algorithm() {
    co_await engine::WaitSeconds{GetTimeWaiter()};
    co_await DrawTrails();
}

void CarTireTracks::CreateTrail() {
    engine::SceneObject& trail = engine::Instantiate(*m_trail_, gameObject().scene(), engine::Vector3::zero(),
                                                     engine::Quaternion::Euler(90.0f, 180.0f, 0.0f));
    // Without keeping the world placement, the trail sits at the tracker's origin with the
    // rotation given above.
    trail.transform().SetParent(&transform(), false);
    _trail = trail;
}

void CarTireTracks::PinToGround() {
    engine::Transform& trail = _trail->transform();
    engine::Vector3 at = trail.position();
    at.y = kMarkHeight;
    trail.position(at);
}

engine::Routine CarTireTracks::DrawTrails() {
    CreateTrail();
    while (true) {
        if (_trail) {
            if (m_destroyOnUp_ && transform().position().y >= kLiftedHeight) {
                engine::SceneObject& mark = *_trail;
                // Detaching with the world placement kept stops the mark from following the lifted
                // wheel during its last second.
                mark.transform().SetParent(nullptr, true);
                engine::Destroy(mark, 1.0f);
                // An empty _trail sends the following passes to the branch that waits for the
                // wheel to come down.
                _trail.reset();
            } else {
                PinToGround();
            }
        } else if (transform().position().y < kLiftedHeight) {
            CreateTrail();
            PinToGround();
        }
        co_await engine::EndOfFrame{};
    }
}

}  // namespace game
