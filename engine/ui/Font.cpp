#include "engine/ui/Font.h"

#include "engine/resources/AssetRead.h"

namespace engine {

void from_json(const nlohmann::json& node, Font& font) {
    asset::Read(node, "file", font.file);
    asset::Read(node, "size", font.size);
    if (font.file.empty()) {
        throw asset::FieldError("file", "expected the path of a TrueType file, found an empty string");
    }
    if (font.size <= 0) {
        throw asset::FieldError("size", "expected a positive pixel size, found " + std::to_string(font.size));
    }
}

}  // namespace engine
