/*
 * Hands out font faces from a cache keyed by file and pixel size, and falls back to the default
 * font when a file fails. Get asks Open for the wanted file first and, on null, for the default at
 * the same size; both tries share the map of opened faces and the set of failed files.
 */
#include "engine/render/FontLibrary.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

FontLibrary::FontLibrary(std::unique_ptr<FontLoader> loader, std::string defaultFontFile)
    : loader_(std::move(loader)), defaultFontFile_(std::move(defaultFontFile)) {}

std::string FontLibrary::DefaultFontFile() {
    static constexpr std::array<std::string_view, 1> kFontExtensions = {".ttf"};
    if (auto found = Resources::Find("Fonts/DejaVuSans", kFontExtensions)) {
        return found->string();
    }
    // Not there: the path the data folder should hold, so the open error names it.
    return (Resources::DataFolder() / "Fonts/DejaVuSans.ttf").string();
}

FontFace* FontLibrary::Open(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto found = faces_.find(key);
    if (found != faces_.end()) {
        return found->second.get();
    }
    // Failures are kept by file alone, so one failed size stops later tries at new sizes, while
    // faces already opened are still found above.
    if (failed_.count(file) != 0) {
        return nullptr;
    }
    std::string error;
    std::unique_ptr<FontSource> source = loader_->Open(file, pixelSize, error);
    if (!source) {
        failed_.insert(file);
        log::Error("Font " + file + " cannot be opened (" + error + ")" +
                   (file == defaultFontFile_ ? "; texts are not drawn" : "; the default font is used"));
        return nullptr;
    }
    auto face = std::make_unique<FontFace>(std::move(source), file, pixelSize);
    // Taken before the move empties face; the map owns the object, so callers must not delete it.
    FontFace* result = face.get();
    faces_.emplace(std::move(key), std::move(face));
    return result;
}

FontFace* FontLibrary::Get(const std::string& file, int pixelSize) {
    if (FontFace* face = Open(file, pixelSize)) {
        return face;
    }
    return file == defaultFontFile_ ? nullptr : Open(defaultFontFile_, pixelSize);
}

}  // namespace engine
