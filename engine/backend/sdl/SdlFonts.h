#pragma once

#include <memory>
#include <string>

#include "engine/render/FontSource.h"

namespace engine {

// Font files through SDL2_ttf (FreeType): what FontLibrary opens its faces with. Needs no window; keeps
// SDL2_ttf initialised while it or a font it opened lives.
class SdlFontLoader final : public FontLoader {
public:
    std::unique_ptr<FontSource> Open(const std::string& file, int pixelSize, std::string& error) override;
};

}  // namespace engine
