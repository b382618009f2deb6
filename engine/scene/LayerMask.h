#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 render layers, named process-wide. Layer 0 is "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI"; the others are unnamed until SetLayerName.
// A mask has bit i set for layer i.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    // The layer's index, -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // The layer's name, empty when unnamed. Throws std::out_of_range outside 0 ... 31.
    static std::string LayerToName(int layer);
    // Throws std::out_of_range outside 0 ... 31.
    static void SetLayerName(int layer, std::string name);
    // The mask of the named layers; unknown names are left out.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
    static constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace engine
