/*
 * Builds trail settings from JSON, starting from the struct's defaults and overwriting the fields
 * that are present. Parse and Load differ only in where the JSON comes from; both hand it to
 * FromJson, which does the checking. Field errors are raised without a file name and gain it in
 * one place, at the end of FromJson.
 */
#include "engine/fx/TrailSettings.h"

#include <fmt/format.h>

#include "engine/fx/FxRead.h"
#include "engine/fx/ParticleSystemSettings.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {

TrailSettings TrailSettings::FromJson(const nlohmann::json& root, std::string file) {
    TrailSettings settings;
    try {
        if (!root.is_object()) {
            asset::ThrowWrongType(root, "an object");
        }
        // The current value is passed as the fallback. The lower bound keeps time above zero,
        // because the trail divides by it: 0.001 gives a factor of 1000.
        settings.time = fx_read::OptionalAtLeast(root, "time", settings.time, 0.001f);
        settings.minVertexDistance =
            fx_read::OptionalAtLeast(root, "minVertexDistance", settings.minVertexDistance, 0.0f);
        asset::ReadOptional(root, "maxPoints", settings.maxPoints);
        // Checked before any trail sees it, since the value is cast to an unsigned size for the
        // ring; a ribbon also needs two points to have a segment.
        if (settings.maxPoints < 2 || settings.maxPoints > kMaxPointsLimit) {
            throw asset::FieldError("maxPoints", fmt::format("expected 2 to {}", kMaxPointsLimit));
        }
        settings.width = fx_read::OptionalAtLeast(root, "width", settings.width, 0.0f);
        settings.widthOverAge = fx_read::OptionalCurve(root, "widthOverAge");
        // A null pointer means there is nothing to read, so the default gradient stays.
        if (const auto* gradient = fx_read::Member(root, "colorOverAge")) {
            settings.colorOverAge =
                asset::Within("colorOverAge", [&] { return ColorGradient::FromJson(*gradient); });
        }
        if (const auto* alignment = fx_read::Member(root, "alignment")) {
            const auto text = asset::Within("alignment", [&] { return asset::As<std::string>(*alignment); });
            if (text == "view") {
                settings.alignment = TrailAlignment::View;
            } else if (text == "transformZ") {
                settings.alignment = TrailAlignment::TransformZ;
            } else {
                // An unknown word is an error instead of a silent fall back to the default, so a
                // misspelt alignment is noticed at load.
                throw asset::FieldError("alignment",
                                        fmt::format("unknown \"{}\" (expected view or transformZ)", text));
            }
        }
        asset::ReadOptional(root, "emitting", settings.emitting);
        if (const auto* blend = fx_read::Member(root, "blend")) {
            settings.blend = asset::Within("blend", [&] { return ReadFxBlend(*blend); });
        }
        asset::ReadOptional(root, "texture", settings.texture);
    } catch (const asset::FieldError& error) {
        // Callers therefore see one exception type for a bad field, with the file, the field's
        // path and the problem.
        throw AssetError(file, error.path(), error.problem());
    }
    // Moved only after the try block, because the handler above still needs the name.
    settings.file = std::move(file);
    return settings;
}

TrailSettings TrailSettings::Parse(std::string_view text, std::string file) {
    const SettingsAsset asset = fx_read::ParseAsset(text, file);
    // ParseAsset uses the name before it is moved away here; the asset is a local that outlives
    // the read of its JSON.
    return FromJson(asset.json(), std::move(file));
}

TrailSettings TrailSettings::Load(std::string_view resourcePath) {
    const SettingsAsset asset = fx_read::LoadAsset(resourcePath);
    return FromJson(asset.json(), asset.file());
}

}  // namespace engine
