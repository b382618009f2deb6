#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

// A picture for materials: its RGBA pixels, kept in memory, and how they are sampled. The renderer
// uploads them on first use and again after each change (image(value) or Changed()). A texture that
// belongs to a render target has no pixels here: the target's drawing fills it on the GPU.
class Texture {
public:
    explicit Texture(Bitmap image, std::string name = {});
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    const Bitmap& image() const { return image_; }
    void image(Bitmap value);
    // Lets a writer edit the pixels in place (a glyph atlas); call Changed() when done.
    Bitmap& EditImage() { return image_; }
    void Changed();

    TextureFilter filter() const { return filter_; }
    void filter(TextureFilter value) { filter_ = value; }
    TextureWrap wrap() const { return wrap_; }
    void wrap(TextureWrap value) { wrap_ = value; }

    // The pixels live on the GPU only: a render target's colour or depth.
    bool gpuOnly() const { return gpuOnly_; }
    // Bumped by each change; starts at 1.
    std::uint64_t version() const { return version_; }
    GpuSlot& gpu() const { return gpu_; }

private:
    friend class RenderTarget;
    struct GpuOnlyTag {};
    Texture(GpuOnlyTag, int width, int height, std::string name);

    std::string name_;
    Bitmap image_;
    int width_ = 0;
    int height_ = 0;
    TextureFilter filter_ = TextureFilter::Bilinear;
    TextureWrap wrap_ = TextureWrap::Clamp;
    bool gpuOnly_ = false;
    std::uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

}  // namespace engine
