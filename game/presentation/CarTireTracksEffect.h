#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/random/RandomStream.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace game {

// The tire tracks of one car. At the launch (CreateTire, called by the effects master) every leaf node
// under the car's node named m_wheelsObject (the car root being the parent of this object's parent)
// gets a tracker: a child object of this effect with a CarTireTracks that draws the mark. After the
// frame's updates each tracker stands at its wheel, its local x scaled by m_scaleX and jittered by up
// to 0.1 either way, so the marks are not ruler-straight. An empty m_wheelsObject makes no trackers.
class CarTireTracksEffect : public engine::Component {
public:
    static constexpr float kJitter = 0.1f;

    // --- designer-set ---
    std::string m_wheelsObject;
    std::shared_ptr<const engine::Template> m_trail;
    float m_scaleX = 1.0f;
    bool m_noDestroyOnUp = false;

    void CreateTire();
    void EnableEffect() { CreateTire(); }
    // A node without children is a wheel and gets a tracker; otherwise each child, in order.
    void SetTireTracks(engine::Transform& obj);

    int m_trackerCount() const { return static_cast<int>(_tiresWithTarget.size()); }
    // The tracker of the i-th wheel found, and that wheel.
    engine::SceneObject* m_tracker(int index) const { return _tiresWithTarget.at(index).first.get(); }
    engine::SceneObject* m_trackedWheel(int index) const { return _tiresWithTarget.at(index).second.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<std::pair<engine::Ref<engine::SceneObject>, engine::Ref<engine::SceneObject>>>
        _tiresWithTarget;
    engine::RandomStream _random;
};

}  // namespace game
