/*
 * Makes the colour texture of an off-screen target, and a depth texture on request, both at the
 * clamped size.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace engine {

RenderTarget::RenderTarget(int width, int height, int depthBits, bool depthTexture)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      depthBits_(depthBits == 0 || depthBits == 16 ? depthBits : 24),
      color_(new Texture(Texture::GpuOnlyTag{}, width_, height_, "RenderTarget colour")) {
    if (depthTexture) {
        // A depth texture needs depth bits, so a request for 0 becomes 24.
        if (depthBits_ == 0) {
            depthBits_ = 24;
        }
        depth_.reset(new Texture(Texture::GpuOnlyTag{}, width_, height_, "RenderTarget depth"));
        depth_->filter(TextureFilter::Point);
    }
}

}  // namespace engine
