/*
 * Evaluates a curve stretched over a duration, inverts it, and loads both from JSON. The curve
 * works in normalised time: GetValueByTime divides by m_time on the way in, and GetTimeByValue
 * multiplies by it on the way out. The inverse relies on the curve running one way between its end
 * keys.
 */
#include "game/util/SpeedCurveInfo.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Log.h"

namespace game {

SpeedCurveInfo::SpeedCurveInfo(float time, std::vector<engine::Keyframe> keys)
    : m_curve(std::move(keys)), m_time(time) {}

engine::KeyframeCurve SpeedCurveInfo::DefaultCurve() {
    return engine::KeyframeCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}});
}

float SpeedCurveInfo::GetValueByTime(float time) const {
    return m_curve.Evaluate(time / m_time);
}

float SpeedCurveInfo::GetTimeByValue(float scaledSpeed) const {
    const std::vector<engine::Keyframe>& keys = m_curve.keys();
    // The search needs two end keys to bracket it; with fewer it logs and answers 0.
    if (keys.size() < 2) {
        engine::log::Info("Assert! m_curve.keys.Length < 2");
        return 0.0f;
    }
    const engine::Keyframe& first = keys.front();
    const engine::Keyframe& last = keys.back();
    // The end values are answered from the keys themselves, as bisection would only close in on
    // those times.
    if (std::fabs(scaledSpeed - first.value) < VALUE_EPS) {
        return first.time * m_time;
    }
    if (std::fabs(scaledSpeed - last.value) < VALUE_EPS) {
        return last.time * m_time;
    }
    // The sign lets one comparison serve rising and falling curves. On a straight fall from 1 to 0
    // with target 0.25, the midpoint 0.5 gives -0.5 < -0.25, so lo moves up to 0.5, towards the
    // answer 0.75.
    const float s = first.value < last.value ? 1.0f : -1.0f;
    float lo = first.time;
    float hi = last.time;
    while (lo < hi - EPS) {
        const float mid = (lo + hi) / 2.0f;
        // Adjacent floats: the midpoint no longer moves, so the bisection is as narrow as it gets.
        if (mid <= lo || mid >= hi) {
            break;
        }
        if (s * m_curve.Evaluate(mid) < s * scaledSpeed) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2.0f * m_time;
}

void from_json(const nlohmann::json& json, SpeedCurveInfo& info) {
    if (!json.is_object()) {
        throw engine::CurveFormatError(std::string("SpeedCurveInfo: expected an object, got ") +
                                       json.type_name());
    }
    if (auto curve = json.find("m_curve"); curve != json.end()) {
        try {
            info.m_curve = engine::KeyframeCurve::FromJson(*curve);
        } catch (const engine::CurveFormatError& error) {
            // The prefix puts the outer field in front of the nested message, so the error shows
            // the path to the bad value.
            throw engine::CurveFormatError(std::string("m_curve.") + error.what());
        }
    }
    if (auto time = json.find("m_time"); time != json.end()) {
        if (!time->is_number()) {
            throw engine::CurveFormatError(std::string("m_time: expected a number, got ") +
                                           time->type_name());
        }
        const float value = time->get<float>();
        // A JSON number can exceed the float range, such as 1e39, so the converted value is
        // checked before it reaches m_time.
        if (!std::isfinite(value)) {
            throw engine::CurveFormatError("m_time: out of range for a float");
        }
        info.m_time = value;
    }
}

}  // namespace game
