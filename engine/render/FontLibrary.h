#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/render/FontFace.h"
#include "engine/render/FontSource.h"

namespace engine {

// The fonts of the run, one FontFace per file and pixel size, opened on first use and kept. The text
// measuring service of the UI: it needs a FontLoader, not a window.
//
// A font file that cannot be opened is logged once as an error naming it, and the default font at the
// same size stands in for it from then on.
class FontLibrary {
public:
    FontLibrary(std::unique_ptr<FontLoader> loader, std::string defaultFontFile);

    // Null only when neither the file nor the default font can be opened (both logged).
    FontFace* Get(const std::string& file, int pixelSize);
    FontFace* Default(int pixelSize) { return Get(defaultFontFile_, pixelSize); }
    const std::string& defaultFontFile() const { return defaultFontFile_; }

    // The data folder's Fonts/DejaVuSans.ttf, else the system's DejaVu Sans.
    static std::string DefaultFontFile();

private:
    FontFace* Open(const std::string& file, int pixelSize);

    std::unique_ptr<FontLoader> loader_;
    std::string defaultFontFile_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>, std::less<>> faces_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace engine
