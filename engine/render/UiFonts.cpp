/*
 * Finds the face for a UI font and pixel size, and measures texts with it. Each request passes two
 * caches: resource path to file, then file key and size to face. Width and Metrics both go through
 * Face, so they agree with whatever is drawn from it.
 */
#include "engine/render/UiFonts.h"

#include <algorithm>
#include <array>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 2> kFontExtensions = {".ttf", ".otf"};

}  // namespace

UiFonts::Files::iterator UiFonts::FileFor(std::string_view resourcePath) {
    if (auto known = files_.find(resourcePath); known != files_.end()) {
        return known;
    }
    std::string file = library_.defaultFontFile();
    if (!resourcePath.empty()) {
        if (auto found = Resources::Find(resourcePath, kFontExtensions)) {
            file = found->string();
        } else {
            log::Error("Font " + std::string(resourcePath) + ": no such file in the data folder " +
                       Resources::DataFolder().string() + "; texts in it use the default font");
        }
    }
    // Stored under the path asked for even when the default file stands in, so a missing font is
    // searched for and logged once.
    return files_.emplace(std::string(resourcePath), std::move(file)).first;
}

FontFace* UiFonts::Face(const Font* font, int pixelSize) {
    // The key takes its view from the map entry and not from font->file, which need not outlive
    // this call.
    const auto file = FileFor(font != nullptr ? std::string_view(font->file) : std::string_view());
    // The key's view points into files_, whose nodes stay put.
    const Key key{file->first, std::max(pixelSize, 1)};
    if (auto known = faces_.find(key); known != faces_.end()) {
        return known->second;
    }
    FontFace* face = library_.Get(file->second, key.pixelSize);
    // A null face is kept as well, so a failed font and size is not asked of the library again.
    faces_.emplace(key, face);
    return face;
}

float UiFonts::Width(std::string_view utf8, const Font* font, int pixelSize) {
    FontFace* face = Face(font, pixelSize);
    return face != nullptr ? face->Measure(utf8).x : 0.0f;
}

FontMetrics UiFonts::Metrics(const Font* font, int pixelSize) {
    FontFace* face = Face(font, pixelSize);
    if (face == nullptr) {
        return {};
    }
    const FontPixelMetrics& m = face->metrics();
    // The face counts its descent negative below the baseline; the UI counts it as a depth.
    return {static_cast<float>(m.ascent), static_cast<float>(-m.descent), static_cast<float>(m.lineSkip)};
}

}  // namespace engine
