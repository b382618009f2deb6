#pragma once

#include <cstdint>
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

    // World z of the points; an unset point lies infinitely far down the strip. Every car asks
    // every frame, so the values are worked out once per frame.
    struct Points {
        float finish = 0.0f;
        float slowmotion = 0.0f;
    };
    const Points& Current() const;
    float FinishZ() const { return Current().finish; }
    float SlowmotionZ() const { return Current().slowmotion; }
    // Throws std::out_of_range for a lane the track does not have.
    float SpawnZ(int lane) const;

private:
    mutable Points points_;
    mutable int pointsFrame_ = -1;
};

}  // namespace game
