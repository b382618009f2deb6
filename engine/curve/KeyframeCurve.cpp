/*
 * Builds, edits and converts keyframe curves while keeping their keys in time order, which
 * Evaluate's binary search depends on. The constructor, and through it Linear and FromJson, goes
 * through the sorting setter, while AddKey inserts at the right place. JSON input is checked field
 * by field before a curve is made from it.
 */
#include "engine/curve/KeyframeCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Returns 0 for an absent optional field; a field that is present must be a finite number even
// when it is optional.
float ReadNumber(const nlohmann::json& entry, const char* field, const std::string& where, bool required) {
    auto it = entry.find(field);
    if (it == entry.end()) {
        if (required) {
            throw CurveFormatError(where + "." + field + ": missing");
        }
        return 0.0f;
    }
    if (!it->is_number()) {
        throw CurveFormatError(where + "." + field + ": expected a number, got " + it->type_name());
    }
    const float value = it->get<float>();
    // A JSON number such as 1e39 is valid text but does not fit a float, and an infinite key would
    // spoil the arithmetic in Evaluate.
    if (!std::isfinite(value)) {
        throw CurveFormatError(where + "." + field + ": out of range for a float");
    }
    return value;
}

}  // namespace

KeyframeCurve::KeyframeCurve(std::vector<Keyframe> keys) {
    this->keys(std::move(keys));
}

KeyframeCurve KeyframeCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Giving both inner tangents the line's slope makes the cubic a straight line: from (0, 10) to
    // (2, 20) the slope is 5 and the middle evaluates to 15. Equal times would divide by zero, so
    // they get slope 0.
    const float slope = timeEnd == timeStart ? 0.0f : (valueEnd - valueStart) / (timeEnd - timeStart);
    return KeyframeCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

void KeyframeCurve::keys(std::vector<Keyframe> keys) {
    // The order of keys with equal times matters: with values 2 then 5 at an inner time 1, the
    // curve arrives at 2 and goes on from 5.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys_ = std::move(keys);
}

int KeyframeCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    // The index is taken before the insertion, which may move the storage and invalidate the
    // iterator. Adding a key at time 1 to keys at 0, 1, 1 and 2 returns 3.
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

KeyframeCurve KeyframeCurve::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        throw CurveFormatError(std::string("curve: expected an object, got ") + json.type_name());
    }
    auto keysIt = json.find("keys");
    if (keysIt == json.end()) {
        throw CurveFormatError("keys: missing");
    }
    if (!keysIt->is_array()) {
        throw CurveFormatError(std::string("keys: expected an array, got ") + keysIt->type_name());
    }
    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (size_t i = 0; i < keysIt->size(); ++i) {
        const nlohmann::json& entry = (*keysIt)[i];
        const std::string where = "keys[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            throw CurveFormatError(where + ": expected an object, got " + entry.type_name());
        }
        keys.push_back({ReadNumber(entry, "time", where, true), ReadNumber(entry, "value", where, true),
                        ReadNumber(entry, "inTangent", where, false),
                        ReadNumber(entry, "outTangent", where, false)});
    }
    // The entries may come in any time order, since the constructor sorts them; the index in an
    // error text is the position in the JSON array.
    return KeyframeCurve(std::move(keys));
}

nlohmann::json KeyframeCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& key : keys_) {
        keys.push_back({{"time", key.time},
                        {"value", key.value},
                        {"inTangent", key.inTangent},
                        {"outTangent", key.outTangent}});
    }
    return {{"keys", std::move(keys)}};
}

void from_json(const nlohmann::json& json, KeyframeCurve& curve) {
    // The assignment happens only after the whole description was read, so a CurveFormatError
    // leaves the curve as it was.
    curve = KeyframeCurve::FromJson(json);
}

void to_json(nlohmann::json& json, const KeyframeCurve& curve) {
    json = curve.ToJson();
}

}  // namespace engine
