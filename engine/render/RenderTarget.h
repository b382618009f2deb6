#pragma once

#include <memory>

#include "engine/render/GpuResource.h"
#include "engine/render/Texture.h"

namespace engine {

// An off-screen picture a camera draws into instead of the screen: an RGBA colour buffer with 8 bits
// per channel and a depth buffer of depthBits (0, 16 or 24). Its colour (and, when asked, its depth)
// is a texture that materials can show; Renderer::ReadPixels copies the colour back to a Bitmap.
class RenderTarget {
public:
    // Sizes below 1 are raised to 1; depth bits other than 0 and 16 mean 24.
    RenderTarget(int width, int height, int depthBits = 24, bool depthTexture = false);
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }

    const std::shared_ptr<Texture>& colorTexture() const { return color_; }
    // Null unless made with depthTexture; depth 0 (near) ... 1 (far) in its red channel when sampled.
    const std::shared_ptr<Texture>& depthTexture() const { return depth_; }

    GpuSlot& gpu() const { return gpu_; }

private:
    int width_;
    int height_;
    int depthBits_;
    std::shared_ptr<Texture> color_;
    std::shared_ptr<Texture> depth_;
    mutable GpuSlot gpu_;
};

}  // namespace engine
