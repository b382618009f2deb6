#pragma once

#include <algorithm>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <vector>

namespace engine {

// One key of a curve: the value at a time and the slopes (value per unit time) arriving at and
// leaving the key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// Raised for a curve description that cannot be read; the text names the offending field
// ("keys[2].time: expected a number").
class CurveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A designer-edited curve from a float to a float: cubic Hermite segments between keys kept in
// time order. Outside the keys it holds the end values; no keys evaluate to 0, one key is constant.
class KeyframeCurve {
public:
    KeyframeCurve() = default;
    // The keys are sorted by time (keys with equal times keep their order).
    explicit KeyframeCurve(std::vector<Keyframe> keys);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static KeyframeCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Reads {"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":0}, ...]}. time and value are
    // required, the tangents default to 0. Throws CurveFormatError naming the field.
    static KeyframeCurve FromJson(const nlohmann::json& json);
    nlohmann::json ToJson() const;

    // Defined below, inline: particles evaluate a curve for every live particle each frame.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    void keys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // Inserts the key in time order, after any key with the same time; returns its index.
    int AddKey(Keyframe key);

    friend bool operator==(const KeyframeCurve&, const KeyframeCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

inline float KeyframeCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    // Written so that a NaN time also lands here.
    if (!(time > keys_.front().time)) {
        return keys_.front().value;
    }
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The first key after time; the segment starts at the key before it, so its width is never 0.
    // Between the ends of a two-key curve (most designer curves) that is the second key.
    const auto next = keys_.size() == 2
                          ? keys_.begin() + 1
                          : std::upper_bound(keys_.begin(), keys_.end(), time,
                                             [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    const float u = (time - k0.time) / dt;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// Hooks for nlohmann-json's get<KeyframeCurve>() and json(curve).
void from_json(const nlohmann::json& json, KeyframeCurve& curve);
void to_json(nlohmann::json& json, const KeyframeCurve& curve);

}  // namespace engine
