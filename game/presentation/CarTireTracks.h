#pragma once

#include <memory>

#include "engine/random/RandomStream.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace game {

// The mark one wheel leaves, on a tracker object that CarTireTracksEffect keeps at the wheel. Made at
// the launch; after a random 1 to 2 seconds (so the wheels do not all start on the same frame) it lays
// a trail (a copy of m_trail, turned to lie flat) under the tracker, pinned 0.02 above the ground, for
// the rest of the race. With m_destroyOnUp a wheel that lifts 0.5 or more ends its mark: the mark is
// left where it lies and goes a second later; a new one starts when the wheel is down again. A tracker
// without a trail template logs "Set m_trail value" and draws nothing.
//
// The waits draw from the tracker's own presentation stream, never from the game's random source.
class CarTireTracks : public engine::Component {
public:
    static constexpr float kLiftedHeight = 0.5f;
    static constexpr float kMarkHeight = 0.02f;

    const std::shared_ptr<const engine::Template>& m_trail() const { return m_trail_; }
    void m_trail(std::shared_ptr<const engine::Template> value) { m_trail_ = std::move(value); }
    bool m_destroyOnUp() const { return m_destroyOnUp_; }
    void m_destroyOnUp(bool value) { m_destroyOnUp_ = value; }

    // The mark being drawn, or null.
    engine::SceneObject* m_currentTrail() const { return _trail.get(); }

    // Seconds before the first mark: a random value in 1 ... 2.
    float GetTimeWaiter();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine Algorithm();
    engine::Routine DrawTrails();
    void CreateTrail();
    void PinToGround();

    std::shared_ptr<const engine::Template> m_trail_;
    bool m_destroyOnUp_ = true;
    engine::Ref<engine::SceneObject> _trail;
    engine::RandomStream _random;
};

}  // namespace game
