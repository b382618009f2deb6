/*
 * Keeps a texture's size and version in step with its pixels.
 */
#include "engine/render/Texture.h"

#include <utility>

namespace engine {

// The size is read from image_, declared before it, since the parameter has been moved from.
Texture::Texture(Bitmap image, std::string name)
    : name_(std::move(name)), image_(std::move(image)), width_(image_.width), height_(image_.height) {}

Texture::Texture(GpuOnlyTag, int width, int height, std::string name)
    : name_(std::move(name)), width_(width), height_(height), gpuOnly_(true) {}

void Texture::image(Bitmap value) {
    image_ = std::move(value);
    Changed();
}

// Rereads the size too, as an in-place edit may have resized the image.
void Texture::Changed() {
    width_ = image_.width;
    height_ = image_.height;
    ++version_;
}

}  // namespace engine
