#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/util/SharedString.h"

namespace engine {

// A font asset: a TrueType file and the pixel size at which texts use it. Settings assets write it
// as {"file": "Fonts/DejaVuSans.ttf", "size": 32}, the file a resource path in the data folder. Every
// text holds its font, so copies share the file's name.
struct Font {
    SharedString file;
    int size = 0;

    friend bool operator==(const Font&, const Font&) = default;
};

// Reads a font from a settings asset; the file must be named and the size positive.
void from_json(const nlohmann::json& node, Font& font);

}  // namespace engine
