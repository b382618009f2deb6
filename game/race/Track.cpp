/*
 * Reads world z values from the track's scene points, keeping the finish and slow-motion ones for
 * the length of a frame.
 */
#include "game/race/Track.h"

#include <limits>
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace game {

namespace {
float WorldZ(const engine::Ref<engine::SceneObject>& point) {
    const engine::SceneObject* object = point.get();
    return object ? object->transform().position().z : -std::numeric_limits<float>::infinity();
}
}  // namespace

const Track::Points& Track::Current() const {
    const int frame = time().frameCount();
    // A point moved after the frame's first query is noticed only in the next frame.
    if (frame != pointsFrame_) {
        points_ = {WorldZ(m_finishPoint), WorldZ(m_slowmotionPoint)};
        pointsFrame_ = frame;
    }
    return points_;
}

float Track::SpawnZ(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(m_spawnPoints.size())) {
        throw std::out_of_range("Track::SpawnZ: no such lane");
    }
    // Read afresh on each call, outside the per-frame copy.
    return WorldZ(m_spawnPoints[static_cast<std::size_t>(lane)]);
}

}  // namespace game
