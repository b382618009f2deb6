#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The drag strip: one spawn point per lane (lane index = array index), the finish point and the
// slow-motion point. Cars drive toward -z, so both points lie at lower z than the spawn points;
// only their z coordinates matter.
class Track : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_spawnPoints;
    engine::Ref<engine::SceneObject> m_finishPoint;
    engine::Ref<engine::SceneObject> m_slowmotionPoint;

    // World z of the two points; an unset point lies infinitely far down the strip.
    float FinishZ() const;
    float SlowmotionZ() const;
};

}  // namespace game
