/*
 * Builds an AnimationClip from JSON in two stages. Parse and Load hand the parsed document to
 * FromJson, which first reads the top-level fields, where one bad field throws AssetError for the
 * whole clip. It then reads curves and events one by one through anim_file::ReadElement, so a bad
 * one costs only itself. The length is settled last, since it may have to come from the elements
 * that were kept. Sorting the events is left to the constructor, so a clip built in code gets the
 * same order as a loaded one.
 */
#include "engine/anim/AnimationClip.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimFile.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {
namespace {

// The position in this table is the enum value: ToString indexes with it and ParseAnimatedProperty
// casts it back, so the order must follow AnimatedProperty. "localEulerAngles.y" sits at 4, which
// is EulerY.
constexpr std::array<std::string_view, kAnimatedPropertyCount> kPropertyNames = {
    "localPosition.x",    "localPosition.y", "localPosition.z", "localEulerAngles.x", "localEulerAngles.y",
    "localEulerAngles.z", "localScale.x",    "localScale.y",    "localScale.z",
};

// An absent field leaves the fallback in place, and the fallback goes through the same check. The
// isfinite test is needed beside the comparison because NaN < 0 is false.
float FiniteTime(const nlohmann::json& node, std::string_view name, float fallback) {
    float value = fallback;
    asset::ReadOptional(node, name, value);
    if (!std::isfinite(value) || value < 0.0f) {
        throw asset::FieldError(std::string(name),
                                fmt::format("expected a time of 0 or more, found {}", value));
    }
    return value;
}

// Throws FieldError on the first bad field. The caller appends only the returned binding, so a
// half-read curve never reaches the clip.
AnimationCurveBinding ReadCurve(const nlohmann::json& node) {
    AnimationCurveBinding binding;
    asset::Read(node, "path", binding.path);
    std::string property;
    asset::Read(node, "property", property);
    const auto parsed = ParseAnimatedProperty(property);
    if (!parsed) {
        throw asset::FieldError("property", fmt::format("unknown property \"{}\" (expected localPosition, "
                                                        "localEulerAngles or localScale with .x, .y or .z)",
                                                        property));
    }
    binding.property = *parsed;
    // The keys sit in the same object as the path and the property, so the curve reader gets the
    // whole node.
    binding.curve = KeyframeCurve::FromJson(node);
    // FromJson calls keys().back() on each kept curve when it derives the length, which needs at
    // least one key.
    if (binding.curve.length() == 0) {
        throw asset::FieldError("keys", "a curve needs at least one key");
    }
    return binding;
}

AnimationEvent ReadEvent(const nlohmann::json& node) {
    AnimationEvent event;
    event.time = FiniteTime(node, "time", 0.0f);
    asset::Read(node, "function", event.function);
    if (event.function.empty()) {
        throw asset::FieldError("function", "an event needs the name of the receiver it calls");
    }
    asset::ReadOptional(node, "float", event.floatParameter);
    asset::ReadOptional(node, "int", event.intParameter);
    asset::ReadOptional(node, "string", event.stringParameter);
    return event;
}

AnimationClip FromJson(const nlohmann::json& root, std::string file) {
    // Negative marks a length the file does not give. FiniteTime rejects negative values, so a
    // written length cannot be mistaken for it, and a written 0 stays 0.
    float length = -1.0f;
    bool loop = false;
    bool relative = false;
    const nlohmann::json* curvesNode = nullptr;
    const nlohmann::json* eventsNode = nullptr;
    try {
        if (!root.is_object()) {
            asset::ThrowWrongType(root, "an object");
        }
        if (root.contains("length")) {
            length = FiniteTime(root, "length", 0.0f);
        }
        asset::ReadOptional(root, "loop", loop);
        asset::ReadOptional(root, "relative", relative);
        curvesNode = &anim_file::ArrayMember(root, "curves");
        eventsNode = &anim_file::ArrayMember(root, "events");
    } catch (const asset::FieldError& error) {
        throw AssetError(file, error.path(), error.problem());
    }

    std::vector<AnimationCurveBinding> curves;
    for (std::size_t i = 0; i < curvesNode->size(); ++i) {
        anim_file::ReadElement(file, anim_file::Indexed("curves", i), "the curve is left out",
                               [&] { curves.push_back(ReadCurve((*curvesNode)[i])); });
    }
    std::vector<AnimationEvent> events;
    for (std::size_t i = 0; i < eventsNode->size(); ++i) {
        anim_file::ReadElement(file, anim_file::Indexed("events", i), "the event is left out",
                               [&] { events.push_back(ReadEvent((*eventsNode)[i])); });
    }
    // Only a missing length is derived: last keys at 0.4 and 0.6 with an event at 0.9 give 0.9. A
    // written length is kept even when keys or events lie beyond it. With no curves and no events
    // the result is 0.
    if (length < 0.0f) {
        length = 0.0f;
        for (const AnimationCurveBinding& curve : curves) {
            length = std::max(length, curve.curve.keys().back().time);
        }
        for (const AnimationEvent& event : events) {
            length = std::max(length, event.time);
        }
    }
    return AnimationClip(std::move(file), length, loop, std::move(curves), std::move(events), relative);
}

}  // namespace

std::string_view ToString(AnimatedProperty property) {
    return kPropertyNames[static_cast<std::size_t>(property)];
}

std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    const auto it = std::find(kPropertyNames.begin(), kPropertyNames.end(), name);
    if (it == kPropertyNames.end()) {
        return std::nullopt;
    }
    return static_cast<AnimatedProperty>(it - kPropertyNames.begin());
}

AnimationClip::AnimationClip(std::string file, float length, bool loop,
                             std::vector<AnimationCurveBinding> curves, std::vector<AnimationEvent> events,
                             bool relative)
    : file_(std::move(file)),
      length_(length),
      loop_(loop),
      relative_(relative),
      curves_(std::move(curves)),
      events_(std::move(events)) {
    // Stable, so events with the same time keep the order they were given in.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

AnimationClip AnimationClip::Parse(std::string_view text, std::string file) {
    // The name is used here first and moved only in the next statement; the two must not be
    // swapped.
    const SettingsAsset asset = anim_file::ParseAsset(text, file);
    return FromJson(asset.json(), std::move(file));
}

AnimationClip AnimationClip::Load(std::string_view resourcePath) {
    const SettingsAsset asset = anim_file::LoadAsset(resourcePath);
    return FromJson(asset.json(), asset.file());
}

}  // namespace engine
