#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"
#include "game/util/IntMath.h"

namespace game {

// An integer 2D vector for grid work. Arithmetic wraps on overflow.
struct Vector2Int {
    static constexpr std::int32_t P1 = 997;
    static constexpr std::int32_t P2 = 994009;

    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
    // Each component truncated toward zero (saturating outside the int range).
    explicit Vector2Int(engine::Vector2 v)
        : x(int_math::TruncateToInt(v.x)), y(int_math::TruncateToInt(v.y)) {}
    constexpr operator engine::Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static constexpr Vector2Int Zero() { return {0, 0}; }
    static constexpr Vector2Int One() { return {1, 1}; }
    static constexpr Vector2Int Up() { return {0, 1}; }
    static constexpr Vector2Int Down() { return {0, -1}; }
    // A 2D vector has no depth: Forward and Backward are zero.
    static constexpr Vector2Int Forward() { return {0, 0}; }
    static constexpr Vector2Int Backward() { return {0, 0}; }
    static constexpr Vector2Int Right() { return {1, 0}; }
    static constexpr Vector2Int Left() { return {-1, 0}; }

    constexpr Vector2Int X() const { return {x, 0}; }
    constexpr Vector2Int Y() const { return {0, y}; }

    constexpr bool Equals(const Vector2Int& other) const { return *this == other; }
    // An object of another type is never equal.
    template <class Other>
    constexpr bool Equals(const Other&) const {
        return false;
    }
    // x * 997 + y * 994009, wrapping.
    constexpr std::int32_t GetHashCode() const {
        return int_math::WrapAdd(int_math::WrapMul(x, P1), int_math::WrapMul(y, P2));
    }
    // "(x, y)"
    std::string ToString() const;

    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
    return {int_math::WrapAdd(a.x, b.x), int_math::WrapAdd(a.y, b.y)};
}
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
    return {int_math::WrapSub(a.x, b.x), int_math::WrapSub(a.y, b.y)};
}
constexpr Vector2Int operator-(Vector2Int a) {
    return {int_math::WrapNeg(a.x), int_math::WrapNeg(a.y)};
}
constexpr Vector2Int operator*(Vector2Int v, std::int32_t mul) {
    return {int_math::WrapMul(v.x, mul), int_math::WrapMul(v.y, mul)};
}
// No float scaling for 2D integer vectors: without this a float factor would silently truncate.
Vector2Int operator*(Vector2Int v, float mul) = delete;
// Truncates toward zero; std::domain_error for div 0.
inline Vector2Int operator/(Vector2Int v, std::int32_t div) {
    return {int_math::WrapDiv(v.x, div), int_math::WrapDiv(v.y, div)};
}
constexpr engine::Vector2 operator/(Vector2Int v, float div) {
    return {static_cast<float>(v.x) / div, static_cast<float>(v.y) / div};
}

std::ostream& operator<<(std::ostream& out, const Vector2Int& v);

}  // namespace game

template <>
struct std::hash<game::Vector2Int> {
    size_t operator()(const game::Vector2Int& v) const noexcept {
        return static_cast<size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
