#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/curve/KeyframeCurve.h"

namespace game {

// How a normalised quantity develops over a stretch of time: a designer curve over normalised
// time 0 ... 1, stretched to m_time. Answers the value at a time and, by bisection, the time at
// which a value is reached.
class SpeedCurveInfo {
public:
    // Width at which the time bisection stops.
    static constexpr float EPS = 1e-7f;
    // Tolerance for matching the first or last key's value exactly.
    static constexpr float VALUE_EPS = 1e-9f;

    // Value over normalised time; a straight line from (0, 0) to (1, 1) by default.
    engine::KeyframeCurve m_curve = DefaultCurve();
    // The duration that normalised time 1 stands for.
    float m_time = 1.0f;

    SpeedCurveInfo() = default;
    SpeedCurveInfo(float time, std::vector<engine::Keyframe> keys);

    // Keys (0, 0) with outgoing slope 1 and (1, 1) with incoming slope 1.
    static engine::KeyframeCurve DefaultCurve();

    float GetValueByTime(float time) const;
    // The time, in units of m_time, at which the curve (taken as monotone from its first key to its
    // last) reaches scaledSpeed; a value outside the curve's range gives the nearer end.
    float GetTimeByValue(float scaledSpeed) const;
};

// Reads {"m_curve": {"keys": [...]}, "m_time": 4}; a missing field keeps its default. Throws
// engine::CurveFormatError naming the field.
void from_json(const nlohmann::json& json, SpeedCurveInfo& info);

}  // namespace game
