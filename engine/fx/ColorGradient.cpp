/*
 * Turns timed colour keys, given directly or read from JSON, into a colour for a time t. The
 * constructor sorts the keys once, and Evaluate relies on that order. FromJson ends in the same
 * constructor, so a file may list its keys in any order.
 */
#include "engine/fx/ColorGradient.h"

#include <algorithm>

#include "engine/resources/AssetRead.h"

namespace engine {

ColorGradient::ColorGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order, which decides the colours on either
    // side of a hard step.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

ColorGradient ColorGradient::FromJson(const nlohmann::json& node) {
    if (!node.is_array()) {
        asset::ThrowWrongType(node, "an array of colour keys");
    }
    std::vector<Key> keys;
    for (std::size_t i = 0; i < node.size(); ++i) {
        keys.push_back(asset::Within("[" + std::to_string(i) + "]", [&] {
            Key key;
            asset::Read(node[i], "time", key.time);
            const auto color = node[i].find("color");
            if (color == node[i].end()) {
                throw asset::FieldError("color", "missing, expected an array of 3 or 4 numbers");
            }
            key.color = asset::Within("color", [&] { return ReadColor(*color); });
            return key;
        }));
    }
    return ColorGradient(std::move(keys));
}

Color ColorGradient::Evaluate(float t) const {
    if (keys_.empty()) {
        return Color::white();
    }
    // Negated so that a NaN t ends here too; the walk below would run past the last key with it.
    if (!(t > keys_.front().time)) {
        return keys_.front().color;
    }
    if (t >= keys_.back().time) {
        return keys_.back().color;
    }
    // The first key after t; gradients hold a handful of keys, so a walk beats a binary search.
    auto next = keys_.begin() + 1;
    // Ends in range because t is below the last time. With times 0, 0.5, 0.5, 1 and t = 0.5 it
    // passes both equal keys, so the divisor is 0.5, not zero.
    while (!(t < next->time)) {
        ++next;
    }
    const Key& a = *(next - 1);
    const Key& b = *next;
    return LerpUnclamped(a.color, b.color, (t - a.time) / (b.time - a.time));
}

Color ReadColor(const nlohmann::json& node) {
    const auto channels = asset::As<std::vector<float>>(node);
    if (channels.size() != 3 && channels.size() != 4) {
        asset::ThrowWrongType(node, "an array of 3 or 4 numbers");
    }
    return {channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f};
}

}  // namespace engine
