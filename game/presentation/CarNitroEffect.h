#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The nitro flames: every direct child of this object is a flame. On creation each flame's place is
// recorded in the space of the car's body (found by name among the car's nodes, the car root being
// the parent of this object's parent), and the flames are switched off. While they are on, after the
// frame's updates, each flame is put back at its recorded place on the body as the body moves (it
// squats and nods with its animation) and, with m_focusRotation, turned to look at the body.
// Children added after creation are neither moved nor switched.
//
// A car without the body logs "Cant find object with name ..." and loses this effect (the templates'
// shared base "CarBase" excepted).
class CarNitroEffect : public engine::Component {
public:
    // --- designer-set ---
    std::string m_targetBodyName;
    bool m_focusRotation = false;

    bool m_enabled() const { return _enabledNitro; }
    // Activates or deactivates every recorded flame; nothing when the value is unchanged.
    void m_enabled(bool value);

    engine::Transform* m_targetBody() const { return _targetBody ? &_targetBody->transform() : nullptr; }
    int m_flameCount() const { return static_cast<int>(_nitros.size()); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::SceneObject> _targetBody;
    // A flame and its place in the body's local space.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, engine::Vector3>> _nitros;
    bool _enabledNitro = true;
};

}  // namespace game
