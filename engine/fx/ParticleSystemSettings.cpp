/*
 * Builds a ParticleSystemSettings from JSON and refuses values outside the limits of each field.
 * Parse and Load obtain the document and hand it to FromJson, which starts from a
 * default-constructed object and overwrites the fields that are present. The helpers throw
 * asset::FieldError with a path relative to the node they read; asset::Within adds the enclosing
 * name and FromJson the file, so the AssetError that leaves carries both.
 */
#include "engine/fx/ParticleSystemSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/fx/FxRead.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {

using fx_read::Optional;
using fx_read::OptionalAtLeast;

// A single number gives a range with equal ends, and a pair may come in either order: [3, 1] reads
// as 1 to 3. RangeAtLeast relies on this order when it tests just the lower end against its
// minimum.
FxRange ReadFxRange(const nlohmann::json& node) {
    if (node.is_number()) {
        const float value = asset::As<float>(node);
        return {value, value};
    }
    const auto bounds = asset::As<std::array<float, 2>>(node);
    return {std::min(bounds[0], bounds[1]), std::max(bounds[0], bounds[1])};
}

FxBlend ReadFxBlend(const nlohmann::json& node) {
    const auto text = asset::As<std::string>(node);
    if (text == "alpha") {
        return FxBlend::Alpha;
    }
    if (text == "additive") {
        return FxBlend::Additive;
    }
    // The path is empty because this reader does not know its member's name; FromJson adds "blend"
    // through asset::Within.
    throw asset::FieldError("", fmt::format("unknown blend \"{}\" (expected alpha or additive)", text));
}

namespace {

FxRange RangeAtLeast(const nlohmann::json& root, std::string_view name, FxRange fallback, float minimum) {
    const auto it = root.find(std::string(name));
    if (it == root.end() || it->is_null()) {
        // The fallback is returned unchecked, unlike in OptionalAtLeast, so a default has to
        // respect the minimum by itself.
        return fallback;
    }
    return asset::Within(name, [&] {
        const FxRange range = ReadFxRange(*it);
        if (!std::isfinite(range.min) || !std::isfinite(range.max) || range.min < minimum) {
            throw asset::FieldError("", fmt::format("expected values of {} or more", minimum));
        }
        return range;
    });
}

ParticleBurst ReadBurst(const nlohmann::json& node) {
    ParticleBurst burst;
    burst.time = OptionalAtLeast(node, "time", burst.time, 0.0f);
    burst.count = RangeAtLeast(node, "count", burst.count, 0.0f);
    asset::ReadOptional(node, "cycles", burst.cycles);
    // With 0 the burst repeats until the cycle ends; with 3 it fires at time, time + interval and
    // time + 2 × interval at most.
    if (burst.cycles < 0) {
        throw asset::FieldError("cycles", "expected 0 (repeat) or more");
    }
    // A lower bound keeps a repeating burst from firing thousands of times in one frame.
    burst.interval = OptionalAtLeast(node, "interval", burst.interval, 0.001f);
    return burst;
}

void ReadShape(const nlohmann::json& node, ParticleSystemSettings& settings) {
    std::string type = "cone";
    asset::ReadOptional(node, "type", type);
    if (type == "cone") {
        settings.shape = ParticleShape::Cone;
    } else if (type == "sphere") {
        settings.shape = ParticleShape::Sphere;
    } else if (type == "point") {
        settings.shape = ParticleShape::Point;
    } else {
        throw asset::FieldError("type",
                                fmt::format("unknown shape \"{}\" (expected cone, sphere or point)", type));
    }
    // Angle and radius are read and checked for every shape, though a sphere ignores the angle and
    // a point ignores both.
    settings.shapeAngle = OptionalAtLeast(node, "angle", settings.shapeAngle, 0.0f);
    if (settings.shapeAngle > 90.0f) {
        throw asset::FieldError("angle", "expected 0 to 90 degrees");
    }
    settings.shapeRadius = OptionalAtLeast(node, "radius", settings.shapeRadius, 0.0f);
    std::array<float, 3> euler{};
    // Absent angles leave the default rotation. Present ones must be finite because the rotation
    // multiplies each particle's direction and offset, and would carry a NaN into both.
    if (asset::ReadOptional(node, "rotation", euler)) {
        if (!std::all_of(euler.begin(), euler.end(), [](float v) { return std::isfinite(v); })) {
            throw asset::FieldError("rotation", "expected finite angles");
        }
        settings.shapeRotation = Quaternion::Euler(euler[0], euler[1], euler[2]);
    }
}

}  // namespace

ParticleSystemSettings ParticleSystemSettings::FromJson(const nlohmann::json& root, std::string file) {
    ParticleSystemSettings settings;
    try {
        // Looking up a member in a non-object finds nothing, so without this test a file holding
        // just [] could pass for one that leaves its fields at their defaults.
        if (!root.is_object()) {
            asset::ThrowWrongType(root, "an object");
        }
        // The floor gives each pass of the emission loop some time to use up; with a duration of 0
        // a looping cycle would wrap without progress.
        settings.duration = OptionalAtLeast(root, "duration", settings.duration, 0.01f);
        asset::ReadOptional(root, "looping", settings.looping);
        asset::ReadOptional(root, "playOnAwake", settings.playOnAwake);
        asset::ReadOptional(root, "maxParticles", settings.maxParticles);
        // The particle system casts this to an unsigned size for its pool, where a negative number
        // would turn huge. 0 is allowed and emits nothing.
        if (settings.maxParticles < 0 || settings.maxParticles > kMaxParticlesLimit) {
            throw asset::FieldError("maxParticles", fmt::format("expected 0 to {}", kMaxParticlesLimit));
        }
        settings.rateOverTime = OptionalAtLeast(root, "rateOverTime", settings.rateOverTime, 0.0f);
        if (const auto bursts = root.find("bursts"); bursts != root.end() && !bursts->is_null()) {
            if (!bursts->is_array()) {
                asset::Within("bursts", [&] { asset::ThrowWrongType(*bursts, "an array"); });
            }
            // The index goes into the path, so a bad value in the third burst is reported under
            // bursts[2].
            for (std::size_t i = 0; i < bursts->size(); ++i) {
                settings.bursts.push_back(asset::Within("bursts[" + std::to_string(i) + "]",
                                                        [&] { return ReadBurst((*bursts)[i]); }));
            }
        }
        // A particle with no lifetime would be born dead; the floor keeps every particle one frame.
        settings.startLifetime = RangeAtLeast(root, "startLifetime", settings.startLifetime, 0.001f);
        // Negative speeds are allowed and send particles backwards along their direction.
        settings.startSpeed = RangeAtLeast(root, "startSpeed", settings.startSpeed, -1e6f);
        settings.startSize = RangeAtLeast(root, "startSize", settings.startSize, 0.0f);
        if (const auto* color = fx_read::Member(root, "startColor")) {
            settings.startColor = asset::Within("startColor", [&] { return ReadColor(*color); });
        }
        if (const auto* color = fx_read::Member(root, "startColorAlt")) {
            settings.startColorAlt = asset::Within("startColorAlt", [&] { return ReadColor(*color); });
        }
        // Any finite value is accepted: 0 turns gravity off and a negative one makes particles
        // rise.
        settings.gravityModifier = Optional(root, "gravityModifier", settings.gravityModifier);
        if (const auto* space = fx_read::Member(root, "simulationSpace")) {
            const auto text =
                asset::Within("simulationSpace", [&] { return asset::As<std::string>(*space); });
            if (text == "world") {
                settings.simulationSpace = SimulationSpace::World;
            } else if (text == "local") {
                settings.simulationSpace = SimulationSpace::Local;
            } else {
                throw asset::FieldError("simulationSpace",
                                        fmt::format("unknown \"{}\" (expected local or world)", text));
            }
        }
        if (const auto* shape = fx_read::Member(root, "shape")) {
            asset::Within("shape", [&] {
                if (!shape->is_object()) {
                    asset::ThrowWrongType(*shape, "an object");
                }
                ReadShape(*shape, settings);
            });
        }
        // An absent curve becomes nullopt, which the simulation and drawing treat as a factor of
        // 1.
        settings.sizeOverLifetime = fx_read::OptionalCurve(root, "sizeOverLifetime");
        settings.speedOverLifetime = fx_read::OptionalCurve(root, "speedOverLifetime");
        if (const auto* gradient = fx_read::Member(root, "colorOverLifetime")) {
            settings.colorOverLifetime =
                asset::Within("colorOverLifetime", [&] { return ColorGradient::FromJson(*gradient); });
        }
        if (const auto* blend = fx_read::Member(root, "blend")) {
            settings.blend = asset::Within("blend", [&] { return ReadFxBlend(*blend); });
        }
        asset::ReadOptional(root, "sortByDistance", settings.sortByDistance);
        asset::ReadOptional(root, "texture", settings.texture);
    } catch (const asset::FieldError& error) {
        throw AssetError(file, error.path(), error.problem());
    }
    // Moved only after the try block, because the handler still needs the name for its error.
    settings.file = std::move(file);
    return settings;
}

ParticleSystemSettings ParticleSystemSettings::Parse(std::string_view text, std::string file) {
    // ParseAsset only borrows the name, so it has to run before the move on the next line.
    const SettingsAsset asset = fx_read::ParseAsset(text, file);
    return FromJson(asset.json(), std::move(file));
}

ParticleSystemSettings ParticleSystemSettings::Load(std::string_view resourcePath) {
    const SettingsAsset asset = fx_read::LoadAsset(resourcePath);
    return FromJson(asset.json(), asset.file());
}

}  // namespace engine
