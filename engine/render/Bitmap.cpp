/*
 * Stores and converts pixels between float colours and four bytes each, in the order r, g, b, a.
 */
#include "engine/render/Bitmap.h"

#include <cmath>
#include <cstring>

namespace engine {

std::uint8_t ToByte(float channel) {
    // Rounds to the nearest byte, halves upwards: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(channel) * 255.0f));
}

Bitmap::Bitmap(int width_, int height_, Color fill) {
    Resize(width_, height_);
    // The colour is turned into bytes once: a glyph atlas has millions of pixels.
    const std::uint8_t bytes[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::memcpy(pixels.data() + i, bytes, sizeof(bytes));
    }
}

Color Bitmap::GetPixel(int x, int y) const {
    const std::uint8_t* p = at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Bitmap::SetPixel(int x, int y, Color color) {
    // Nothing checks the range here, so x and y must lie inside the picture.
    std::uint8_t* p = at(x, y);
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

void Bitmap::Resize(int width_, int height_) {
    width = width_ > 0 ? width_ : 0;
    height = height_ > 0 ? height_ : 0;
    // Bytes that were already there keep their position in the buffer, not their pixel, so after a
    // change of width the old picture is no longer meaningful until redrawn.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

Bitmap PlaceholderBitmap() {
    Bitmap image(16, 16);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.SetPixel(x, y, ((x / 4 + y / 4) % 2 == 0) ? Color(1.0f, 0.0f, 1.0f, 1.0f) : Color::black());
        }
    }
    return image;
}

}  // namespace engine
