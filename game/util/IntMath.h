#pragma once

#include <cstdint>

// Integer helpers shared by the integer vectors: arithmetic that wraps on overflow instead of being
// undefined, and float-to-int conversion that saturates instead of being undefined.
namespace game::int_math {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapNeg(std::int32_t a) {
    return WrapSub(0, a);
}
// Truncating division; INT_MIN / -1 wraps to INT_MIN. Throws std::domain_error for div 0.
std::int32_t WrapDiv(std::int32_t a, std::int32_t div);
// The integer part of value, truncated toward zero, limited to the int32 range; NaN gives 0.
std::int32_t TruncateToInt(float value);

}  // namespace game::int_math
