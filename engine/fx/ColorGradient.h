#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// A colour over 0 ... 1 (a particle's or trail point's age over its lifetime): linear between keys,
// the end colours outside them, white without keys.
//
// JSON: [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}] (alpha optional).
class ColorGradient {
public:
    struct Key {
        float time = 0.0f;
        Color color;
    };

    ColorGradient() = default;
    explicit ColorGradient(std::vector<Key> keys);

    // Throws asset::FieldError naming the element ("[1].color").
    static ColorGradient FromJson(const nlohmann::json& node);

    Color Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

// [r, g, b] or [r, g, b, a], each a number; throws asset::FieldError.
Color ReadColor(const nlohmann::json& node);

}  // namespace engine
