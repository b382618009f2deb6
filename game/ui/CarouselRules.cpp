/*
 * Holds the carousel's arithmetic without any state: motion under constant deceleration, the
 * choice of an entry and the scale from pixels to distance. For a positive drag, SpeedToStopAfter
 * and RestingPoint undo each other.
 */
#include "game/ui/CarouselRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::CarouselRules {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kMovingSpeed = 0.01f;
}  // namespace

int FindNearCar(float position, float speed, float step, int count) {
    if (count <= 0) {
        return -1;
    }
    // A fractional index: step 2 and x = -5 give 2.5, which becomes 3 at speed -1, 2 at speed 1
    // and 2 at rest.
    const float f = step != 0.0f ? -position / step : 0.0f;
    float i;
    if (speed < -kMovingSpeed) {
        i = std::ceil(f);
    } else if (speed > kMovingSpeed) {
        i = std::floor(f);
    } else {
        i = std::nearbyint(f);  // the default rounding mode takes halves to the even neighbour
    }
    // Limited while still a float, so a far resting point cannot overflow the int conversion.
    const float limited = std::clamp(i, 0.0f, static_cast<float>(count - 1));
    return static_cast<int>(limited);
}

float SpeedToStopAfter(float distance, float drag) {
    const float sign = distance < 0.0f ? -1.0f : 1.0f;
    // Drag 2 and distance -9 give -6; RestingPoint turns that back into -36 / 4 = -9.
    return sign * std::sqrt(2.0f * drag * std::fabs(distance));
}

float RestingPoint(float position, float speed, float drag) {
    if (drag <= 0.0f) {
        return position;
    }
    const float sign = speed < 0.0f ? -1.0f : 1.0f;
    return position + sign * speed * speed / (2.0f * drag);
}

float Decelerate(float speed, float drag, float dt) {
    const float change = drag * dt;
    if (speed > 0.0f) {
        return std::max(0.0f, speed - change);
    }
    return std::min(0.0f, speed + change);
}

float PixelWidth(float distance, float horizontalAngle, float screenWidth) {
    if (screenWidth <= 0.0f) {
        return 0.0f;
    }
    return 2.0f * distance * std::tan(horizontalAngle * kDegToRad / 2.0f) / screenWidth;
}

float HorizontalAngle(float verticalFieldOfView, float aspect) {
    // The aspect scales the tangent, not the angle: 90 degrees at 16:9 gives about 121, not 160.
    return 2.0f * std::atan(std::tan(verticalFieldOfView * kDegToRad / 2.0f) * aspect) / kDegToRad;
}

}  // namespace game::CarouselRules
