#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/curve/KeyframeCurve.h"
#include "engine/fx/ColorGradient.h"
#include "engine/fx/FxGeometry.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

// A value drawn between two bounds (both ends possible); equal bounds give a constant.
// JSON: a number, or [min, max].
struct FxRange {
    float min = 0.0f;
    float max = 0.0f;
};

struct ParticleBurst {
    float time = 0.0f;          // seconds into each cycle of the system
    FxRange count{1.0f, 1.0f};  // particles, drawn per burst and rounded down
    int cycles = 1;             // bursts at time, time + interval, ...; 0 repeats for the whole cycle
    float interval = 0.01f;
};

enum class ParticleShape : std::uint8_t { Point, Cone, Sphere };
enum class SimulationSpace : std::uint8_t { Local, World };

// What a designer sets on a particle system, read from a JSON file (assets/Fx/):
//   {
//     "duration": 5, "looping": true, "playOnAwake": true,   // seconds of one emission cycle
//     "maxParticles": 100,                                   // live particles never exceed it
//     "rateOverTime": 20,                                    // particles per second
//     "bursts": [{"time": 0, "count": [10, 15], "cycles": 1, "interval": 0.1}],
//     "startLifetime": [0.5, 1], "startSpeed": 3, "startSize": [0.2, 0.4],
//     "startColor": [1, 1, 1, 1], "startColorAlt": [0.8, 0.7, 0.6, 1],  // drawn between the two
//     "gravityModifier": 0.2,                                // times 9.81 units/s² downwards
//     "simulationSpace": "world",                            // or "local": particles move with it
//     "shape": {"type": "cone", "angle": 20, "radius": 0.1,  // along local +z; "sphere", "point"
//               "rotation": [0, 180, 0]},                    // Euler degrees: turns the emission
//     "sizeOverLifetime": {"keys": [...]},                   // multiplier over age / lifetime
//     "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, ...],   // multiplies the start colour
//     "speedOverLifetime": {"keys": [...]},                  // multiplier of the velocity
//     "blend": "alpha", "sortByDistance": true, "texture": "Fx/Smoke"
//   }
// Every field is optional. A field of the wrong type or out of range is an AssetError naming the
// file and the field.
struct ParticleSystemSettings {
    static constexpr int kMaxParticlesLimit = 100000;

    std::string file;
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    FxRange startLifetime{5.0f, 5.0f};
    FxRange startSpeed{5.0f, 5.0f};
    FxRange startSize{1.0f, 1.0f};
    Color startColor = Color::white();
    std::optional<Color> startColorAlt;
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // degrees from +z, cone only
    float shapeRadius = 1.0f;
    Quaternion shapeRotation;
    std::optional<KeyframeCurve> sizeOverLifetime;
    ColorGradient colorOverLifetime;
    std::optional<KeyframeCurve> speedOverLifetime;
    FxBlend blend = FxBlend::Alpha;
    bool sortByDistance = false;
    std::string texture;

    // `file` names the settings in errors; throws AssetError.
    static ParticleSystemSettings Parse(std::string_view text, std::string file);
    static ParticleSystemSettings FromJson(const nlohmann::json& root, std::string file);
    // "<resourcePath>.json" in the data folder; AssetError when missing.
    static ParticleSystemSettings Load(std::string_view resourcePath);
};

// [min, max] or a number; throws asset::FieldError. Also used by the trail settings.
FxRange ReadFxRange(const nlohmann::json& node);
// "alpha" or "additive"; throws asset::FieldError.
FxBlend ReadFxBlend(const nlohmann::json& node);

}  // namespace engine
