#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/render/FontLibrary.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

// The UI's fonts: the faces its texts are measured with and drawn with, so that a text the layout
// found to fit is drawn exactly as wide. Give it to the UiSystem as its measurer and to the renderer
// (Renderer::SetUi) as its fonts. It needs a FontLibrary, not a window: with SDL2_ttf's loader a
// headless run measures the very texts the game shows.
//
// A UI font names its file by resource path in the data folder ("Fonts/DejaVuSans.ttf", the extension
// optional); a null font is the library's default font. A font that is not in the data folder is
// logged once as an error naming it, and the default font stands in; a file that is there but does
// not open is the library's to report, with the same stand-in.
//
// Once each font and size in use has been asked for, measuring allocates nothing.
class UiFonts final : public TextMeasurer {
public:
    explicit UiFonts(FontLibrary& library) : library_(library) {}

    float Width(std::string_view utf8, const Font* font, int pixelSize) override;
    FontMetrics Metrics(const Font* font, int pixelSize) override;

    // The face that measures and draws the font at the pixel size (sizes below 1 are 1). Null only
    // when neither the font nor the default font opens (both logged).
    FontFace* Face(const Font* font, int pixelSize);

    FontLibrary& library() const { return library_; }

private:
    struct Key {
        std::string_view file;
        int pixelSize;
        friend bool operator<(const Key& a, const Key& b) {
            return a.pixelSize != b.pixelSize ? a.pixelSize < b.pixelSize : a.file < b.file;
        }
    };
    // resource path -> the library's file ("" is the default font)
    using Files = std::map<std::string, std::string, std::less<>>;
    Files::iterator FileFor(std::string_view resourcePath);

    FontLibrary& library_;
    Files files_;
    std::map<Key, FontFace*> faces_;
};

}  // namespace engine
