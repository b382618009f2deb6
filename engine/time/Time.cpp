#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {
// Sums of frame durations and of fixed steps drift apart by rounding; a step this close counts.
constexpr double kStepSlack = 1e-9;

void RequirePositive(float value, const char* what) {
    if (!std::isfinite(value) || value <= 0.0f) {
        throw std::out_of_range(fmt::format("{} must be positive and finite, got {}", what, value));
    }
}
}  // namespace

void Time::timeScale(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        throw std::out_of_range(fmt::format("time scale must be zero or positive, got {}", value));
    }
    timeScale_ = value;
}

void Time::fixedDeltaTime(float value) {
    RequirePositive(value, "fixed delta time");
    fixedDelta_ = value;
}

void Time::maximumDeltaTime(float value) {
    RequirePositive(value, "maximum delta time");
    maximumDelta_ = value;
}

void Time::maximumFixedStepsPerFrame(int value) {
    if (value < 1) {
        throw std::out_of_range(
            fmt::format("maximum fixed steps per frame must be at least 1, got {}", value));
    }
    maximumFixedSteps_ = value;
}

int Time::BeginFrame(float realDelta) {
    const double real = std::isfinite(realDelta) && realDelta > 0.0f ? realDelta : 0.0;
    ++frameCount_;
    realtime_ += real;
    unscaledDelta_ = std::min(real, maximumDelta_);
    deltaScaled_ = unscaledDelta_ * timeScale_;
    unscaledTime_ += unscaledDelta_;
    time_ += deltaScaled_;

    // The whole steps owed; below one (or not a number) there is none. Truncating is the floor here.
    const double steps = (time_ - fixedTime_ + kStepSlack) / fixedDelta_;
    if (!(steps >= 1.0)) {
        return 0;
    }
    if (steps >= maximumFixedSteps_ + 1.0) {
        // Drop the backlog beyond the bound but keep the fraction of a step already accumulated.
        fixedTime_ += (std::floor(steps) - maximumFixedSteps_) * fixedDelta_;
        return maximumFixedSteps_;
    }
    return static_cast<int>(steps);
}

void Time::BeginFixedStep() {
    fixedTime_ += fixedDelta_;
    inFixedStep_ = true;
}

}  // namespace engine
