/*
 * Wraps, eases and compares floats; PingPong and DeltaAngle are built on Repeat, and LerpAngle on
 * DeltaAngle.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>

namespace engine {

float Repeat(float t, float length) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    if (length <= 0.0f) {
        return 0.0f;
    }
    float r = Repeat(t, length * 2.0f);
    // For t = 3 and length 2, r is 3 and the result is 2 - |3 - 2| = 1, on the way down.
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference 340 becomes -20, the short way back.
    return delta > 180.0f ? delta - 360.0f : delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

bool Approximately(float a, float b, float epsilon) {
    float scale = std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= epsilon * scale;
}

}  // namespace engine
