#pragma once

#include <array>
#include <string>

namespace modelgen {

template <class Box>
void ForEachSegment(const std::string& text, float height, float depth, Box&& box) {
    // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left),
    // g (middle), as bits 0..6.
    constexpr std::array<unsigned, 10> kDigits{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const float width = 0.6f * height;
    const float thick = 0.16f * height;
    const float gap = 0.22f * height;
    const float total = static_cast<float>(text.size()) * width + static_cast<float>(text.size() - 1) * gap;
    const float half = 0.5f * height;
    // Uprights run from the middle to the top or bottom edge, through the bars, so a "1" is one
    // unbroken stroke; where segments overlap they are one colour on one plane.
    const float upright = half;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned bits = c == '-' ? 0x40u : kDigits[static_cast<std::size_t>(c - '0')];
        const float cx = -0.5f * total + static_cast<float>(i) * (width + gap) + 0.5f * width;
        const float left = cx - 0.5f * (width - thick);
        const float right = cx + 0.5f * (width - thick);
        const float upper = 0.5f * half;
        const float lower = -upper;
        if (bits & 0x01u)
            box(Vec3{cx, half - 0.5f * thick, 0}, Vec3{width, thick, depth});
        if (bits & 0x02u)
            box(Vec3{right, upper, 0}, Vec3{thick, upright, depth});
        if (bits & 0x04u)
            box(Vec3{right, lower, 0}, Vec3{thick, upright, depth});
        if (bits & 0x08u)
            box(Vec3{cx, -half + 0.5f * thick, 0}, Vec3{width, thick, depth});
        if (bits & 0x10u)
            box(Vec3{left, lower, 0}, Vec3{thick, upright, depth});
        if (bits & 0x20u)
            box(Vec3{left, upper, 0}, Vec3{thick, upright, depth});
        if (bits & 0x40u)
            box(Vec3{cx, 0, 0}, Vec3{width, thick, depth});
    }
}

}  // namespace modelgen
