#pragma once

#include <cstdint>

// Integer helpers: arithmetic that wraps on overflow instead of being undefined (the integer vectors),
// arithmetic that saturates at the int32 range (counters and balances of the player's progress), and
// float-to-int conversion that saturates instead of being undefined.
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
constexpr std::int32_t Saturate(std::int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return Saturate(static_cast<std::int64_t>(a) + b);
}
constexpr std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) {
    return Saturate(static_cast<std::int64_t>(a) - b);
}
constexpr std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
    return Saturate(static_cast<std::int64_t>(a) * b);
}
// Truncating division; INT_MIN / -1 wraps to INT_MIN. Throws std::domain_error for div 0.
std::int32_t WrapDiv(std::int32_t a, std::int32_t div);
// The integer part of value, truncated toward zero, limited to the int32 range; NaN gives 0.
std::int32_t TruncateToInt(float value);

}  // namespace game::int_math
