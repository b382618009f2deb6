#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

namespace engine {

// PNG files through SDL2_image. Needs no window.

// Throws AssetError naming the file and what is wrong (missing, not a PNG, damaged).
Bitmap LoadPng(const std::filesystem::path& file);
// LoadPng as a texture; a file that cannot be read is logged as an error and a magenta and black
// checkerboard stands in, so the gap is plain to see.
std::shared_ptr<Texture> LoadTextureOrPlaceholder(const std::filesystem::path& file);
// False with an error logged (naming the file) when it cannot be written; creates missing folders.
bool SavePng(const Bitmap& image, const std::filesystem::path& file);

}  // namespace engine
