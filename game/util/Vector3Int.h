#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"
#include "game/util/IntMath.h"
#include "game/util/Vector2Int.h"

namespace game {

// An integer 3D vector for grid work. Arithmetic wraps on overflow.
struct Vector3Int {
    static constexpr std::int32_t P1 = 997;
    static constexpr std::int32_t P2 = 994009;
    static constexpr std::int32_t P3 = 991026973;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3Int(Vector2Int v) : x(v.x), y(v.y) {}
    // Each component truncated toward zero (saturating outside the int range).
    explicit Vector3Int(engine::Vector3 v)
        : x(int_math::TruncateToInt(v.x)), y(int_math::TruncateToInt(v.y)), z(int_math::TruncateToInt(v.z)) {}
    constexpr explicit operator Vector2Int() const { return {x, y}; }
    constexpr operator engine::Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }
    static constexpr Vector3Int Up() { return {0, 1, 0}; }
    static constexpr Vector3Int Down() { return {0, -1, 0}; }
    static constexpr Vector3Int Forward() { return {0, 0, 1}; }
    static constexpr Vector3Int Backward() { return {0, 0, -1}; }
    static constexpr Vector3Int Right() { return {1, 0, 0}; }
    static constexpr Vector3Int Left() { return {-1, 0, 0}; }
    // The six unit axis vectors: up, down, forward, backward, left, right.
    static const std::array<Vector3Int, 6>& m_Neighbours();

    constexpr Vector3Int X() const { return {x, 0, 0}; }
    constexpr Vector3Int Y() const { return {0, y, 0}; }
    constexpr Vector3Int Z() const { return {0, 0, z}; }
    constexpr Vector3Int XY() const { return {x, y, 0}; }
    constexpr Vector3Int XZ() const { return {x, 0, z}; }
    constexpr Vector3Int YZ() const { return {0, y, z}; }

    constexpr bool Equals(const Vector3Int& other) const { return *this == other; }
    // An object of another type is never equal.
    template <class Other>
    constexpr bool Equals(const Other&) const {
        return false;
    }
    // x * 997 + y * 994009 + z * 991026973, wrapping.
    constexpr std::int32_t GetHashCode() const {
        return int_math::WrapAdd(int_math::WrapAdd(int_math::WrapMul(x, P1), int_math::WrapMul(y, P2)),
                                 int_math::WrapMul(z, P3));
    }
    // "(x, y, z)"
    std::string ToString() const;

    friend constexpr bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
    return {int_math::WrapAdd(a.x, b.x), int_math::WrapAdd(a.y, b.y), int_math::WrapAdd(a.z, b.z)};
}
constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
    return {int_math::WrapSub(a.x, b.x), int_math::WrapSub(a.y, b.y), int_math::WrapSub(a.z, b.z)};
}
constexpr Vector3Int operator-(Vector3Int a) {
    return {int_math::WrapNeg(a.x), int_math::WrapNeg(a.y), int_math::WrapNeg(a.z)};
}
constexpr Vector3Int operator*(Vector3Int v, std::int32_t mul) {
    return {int_math::WrapMul(v.x, mul), int_math::WrapMul(v.y, mul), int_math::WrapMul(v.z, mul)};
}
// Each component c becomes trunc(c * mul + 1e-7): the small bias keeps products that should be
// whole, such as 1 * 0.99999994, from truncating one below.
Vector3Int operator*(Vector3Int v, float mul);
// Truncates toward zero; std::domain_error for div 0.
inline Vector3Int operator/(Vector3Int v, std::int32_t div) {
    return {int_math::WrapDiv(v.x, div), int_math::WrapDiv(v.y, div), int_math::WrapDiv(v.z, div)};
}
constexpr engine::Vector3 operator/(Vector3Int v, float div) {
    return {static_cast<float>(v.x) / div, static_cast<float>(v.y) / div, static_cast<float>(v.z) / div};
}

std::ostream& operator<<(std::ostream& out, const Vector3Int& v);

}  // namespace game

template <>
struct std::hash<game::Vector3Int> {
    size_t operator()(const game::Vector3Int& v) const noexcept {
        return static_cast<size_t>(static_cast<std::uint32_t>(v.GetHashCode()));
    }
};
