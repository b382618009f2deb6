#include "game/util/IntMath.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace game::int_math {

std::int32_t WrapDiv(std::int32_t a, std::int32_t div) {
    if (div == 0) {
        throw std::domain_error("integer vector divided by 0");
    }
    if (div == -1) {
        return WrapNeg(a);
    }
    return a / div;
}

std::int32_t TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^31 is exactly representable; anything at or above it is out of range.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace game::int_math
