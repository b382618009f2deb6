#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// An RGBA picture with 8 bits per channel, rows from the top, no padding: pixel (x, y) starts at byte
// 4 × (y × width + x). What textures are made from, what render targets and screenshots read back to.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Bitmap() = default;
    // Filled with one colour (channels clamped to 0 ... 1).
    Bitmap(int width_, int height_, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return pixels.data() + Offset(x, y); }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + Offset(x, y); }
    // The colour of one pixel, channels 0 ... 1.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Reshapes to width × height, keeping the buffer's capacity (no allocation when it is big enough).
    void Resize(int width_, int height_);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4;
    }
};

// What stands in for a picture that cannot be read: a 16 × 16 magenta and black checkerboard of
// 4-pixel squares, plain to see (draw it with point sampling).
Bitmap PlaceholderBitmap();

// A channel value 0 ... 1 as a byte, rounded.
std::uint8_t ToByte(float channel);

}  // namespace engine
