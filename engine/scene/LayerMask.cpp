/*
 * Keeps one process-wide table of layer names and translates between names, indexes and bit masks.
 * Lookups by name tolerate unknown names, while access by index is range-checked first.
 */
#include "engine/scene/LayerMask.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include <fmt/format.h>

namespace engine {

namespace {

// Built on first use, so it is ready even for calls made during static initialization.
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> defaults;
        defaults[0] = "Default";
        defaults[1] = "TransparentFX";
        defaults[2] = "Ignore Raycast";
        defaults[4] = "Water";
        defaults[5] = "UI";
        return defaults;
    }();
    return names;
}

void RequireLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::kLayerCount) {
        throw std::out_of_range(fmt::format("layer {} is outside 0 ... {}", layer, LayerMask::kLayerCount - 1));
    }
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this check an empty name would match
    // the first of them, layer 3 by default.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

std::string LayerMask::LayerToName(int layer) {
    RequireLayer(layer);
    return Names()[static_cast<std::size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    RequireLayer(layer);
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

// "Default" and "UI" give bits 0 and 5, so 1 | 32 = 33.
std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        if (const int layer = NameToLayer(name); layer >= 0) {
            mask |= Bit(layer);
        }
    }
    return mask;
}

}  // namespace engine
