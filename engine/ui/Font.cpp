#include "engine/ui/Font.h"

#include <string>
#include <utility>

#include "engine/resources/AssetRead.h"

namespace engine {

void from_json(const nlohmann::json& node, Font& font) {
    std::string file;
    asset::Read(node, "file", file);
    font.file = std::move(file);
    // Every glyph is drawn into an atlas at this size; beyond a screen's height it is a typo.
    constexpr int kMaxPixelSize = 1024;
    asset::ReadInRange(node, "size", font.size, 1, kMaxPixelSize);
    if (font.file.empty()) {
        throw asset::FieldError("file", "expected the path of a TrueType file, found an empty string");
    }
}

}  // namespace engine
