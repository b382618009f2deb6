/*
 * Limits the vertical-sync count when it is set and turns the pacing settings into a frame
 * interval.
 */
#include "engine/services/FramePacing.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

void FramePacing::vSyncCount(int value) {
    const int clamped = std::clamp(value, 0, kMaxVSyncCount);
    if (clamped != value) {
        log::Warning(fmt::format("FramePacing: vertical-sync count {} is outside 0 ... {}; using {}", value,
                                 kMaxVSyncCount, clamped));
    }
    vSyncCount_ = clamped;
}

std::optional<double> FramePacing::FrameInterval(double refreshHz) const {
    if (vSyncCount_ > 0 && refreshHz > 0.0) {
        return vSyncCount_ / refreshHz;
    }
    if (targetFrameRate_ > 0) {
        return 1.0 / targetFrameRate_;
    }
    return std::nullopt;
}

}  // namespace engine
