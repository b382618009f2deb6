/*
 * Gives the integer vectors their text form, the grid neighbour offsets and scaling by a float.
 * The stream operators reuse ToString, so both outputs always agree.
 */
#include <fmt/format.h>

#include <ostream>

#include "game/util/Vector2Int.h"
#include "game/util/Vector3Int.h"

namespace game {

std::string Vector2Int::ToString() const {
    return fmt::format("({}, {})", x, y);
}

std::ostream& operator<<(std::ostream& out, const Vector2Int& v) {
    return out << v.ToString();
}

const std::array<Vector3Int, 6>& Vector3Int::m_Neighbours() {
    // Built on the first call and shared afterwards. Opposite directions sit side by side, so
    // index ^ 1 is the reverse of index.
    static const std::array<Vector3Int, 6> neighbours{Vector3Int{0, 1, 0},  Vector3Int{0, -1, 0},
                                                      Vector3Int{0, 0, 1},  Vector3Int{0, 0, -1},
                                                      Vector3Int{-1, 0, 0}, Vector3Int{1, 0, 0}};
    return neighbours;
}

Vector3Int operator*(Vector3Int v, float mul) {
    auto scale = [mul](std::int32_t c) {
        // Fractions are dropped toward zero, so 3 * 0.5 gives 1; products beyond the int32 range
        // stop at its limits.
        return int_math::TruncateToInt(static_cast<float>(c) * mul + 1e-7f);
    };
    return {scale(v.x), scale(v.y), scale(v.z)};
}

std::string Vector3Int::ToString() const {
    return fmt::format("({}, {}, {})", x, y, z);
}

std::ostream& operator<<(std::ostream& out, const Vector3Int& v) {
    return out << v.ToString();
}

}  // namespace game
