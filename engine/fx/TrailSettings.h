#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/curve/KeyframeCurve.h"
#include "engine/fx/ColorGradient.h"
#include "engine/fx/FxGeometry.h"

namespace engine {

// Which way a trail's ribbon faces: towards the camera ("view"), or across the node's +z as it was
// when each point was laid ("transformZ": a node turned so +z points down lays a mark flat on the
// ground).
enum class TrailAlignment : std::uint8_t { View, TransformZ };

// What a designer sets on a trail, read from a JSON file (assets/Fx/):
//   {
//     "time": 4,                      // seconds a point lives
//     "minVertexDistance": 0.5,       // how far the node moves before a new point is laid
//     "maxPoints": 512,               // the pool; the oldest point goes when it is full
//     "width": 0.25,                  // across the ribbon
//     "widthOverAge": {"keys": [...]},     // multiplier over a point's age / time
//     "colorOverAge": [{"time": 0, "color": [0, 0, 0, 0.6]}, {"time": 1, "color": [0, 0, 0, 0]}],
//     "alignment": "transformZ", "emitting": true, "blend": "alpha", "texture": "Fx/TireTrack"
//   }
// Every field is optional. A field of the wrong type or out of range is an AssetError naming the
// file and the field.
struct TrailSettings {
    static constexpr int kMaxPointsLimit = 100000;

    std::string file;
    float time = 5.0f;
    float minVertexDistance = 0.1f;
    int maxPoints = 256;
    float width = 1.0f;
    std::optional<KeyframeCurve> widthOverAge;
    ColorGradient colorOverAge;
    TrailAlignment alignment = TrailAlignment::View;
    bool emitting = true;
    FxBlend blend = FxBlend::Alpha;
    std::string texture;

    static TrailSettings Parse(std::string_view text, std::string file);
    static TrailSettings FromJson(const nlohmann::json& root, std::string file);
    static TrailSettings Load(std::string_view resourcePath);
};

}  // namespace engine
