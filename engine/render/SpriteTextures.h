#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteTable;

// Reads an image file into pixels; throws (an AssetError naming the file and the fault) when it
// cannot. The SDL back end's LoadPng is one.
using ImageReader = std::function<Bitmap(const std::filesystem::path& file)>;

// The textures of the UI's sprites, by SpriteTable id: each image file is read the first time a
// sprite of it is drawn and kept for the run. An image that cannot be read (gone since the layout
// found it, damaged, no reader) is logged once as an error naming its resource path and file, and
// a placeholder (PlaceholderBitmap, point-sampled) is drawn in its place.
class SpriteTextures {
public:
    explicit SpriteTextures(ImageReader reader = {});

    // The texture for a sprite id of the table (0 and unknown ids: the placeholder, logged once).
    Texture& Get(const SpriteTable& table, int id);
    bool IsPlaceholder(const Texture& texture) const { return &texture == placeholder_.get(); }
    // How many image files were read so far.
    int reads() const { return reads_; }
    // Forgets every texture (another table, another reader).
    void Reset(ImageReader reader);

private:
    ImageReader reader_;
    std::vector<std::shared_ptr<Texture>> textures_;  // by id; null: not read yet
    std::shared_ptr<Texture> placeholder_;
    int reads_ = 0;
};

}  // namespace engine
