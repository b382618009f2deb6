#include "game/race/Track.h"

#include <limits>

#include "engine/scene/SceneObject.h"

namespace game {

namespace {
float WorldZ(const engine::Ref<engine::SceneObject>& point) {
    const engine::SceneObject* object = point.get();
    return object ? object->transform().position().z : -std::numeric_limits<float>::infinity();
}
}  // namespace

float Track::FinishZ() const {
    return WorldZ(m_finishPoint);
}

float Track::SlowmotionZ() const {
    return WorldZ(m_slowmotionPoint);
}

}  // namespace game
