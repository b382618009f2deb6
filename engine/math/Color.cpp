/*
 * Compares colours channel by channel with the scalar tolerance, so one differing channel is
 * enough to fail, and prints them as RGBA(r, g, b, a).
 */
#include "engine/math/Color.h"

#include <ostream>

namespace engine {

bool Approximately(Color x, Color y, float epsilon) {
    return Approximately(x.r, y.r, epsilon) && Approximately(x.g, y.g, epsilon) &&
           Approximately(x.b, y.b, epsilon) && Approximately(x.a, y.a, epsilon);
}

std::ostream& operator<<(std::ostream& out, Color c) {
    return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine
