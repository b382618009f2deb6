#pragma once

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

// Hooks for nlohmann-json's get<KeyframeCurve>() and json(curve).
void from_json(const nlohmann::json& json, KeyframeCurve& curve);
void to_json(nlohmann::json& json, const KeyframeCurve& curve);

}  // namespace engine
