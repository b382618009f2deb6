#pragma once

#include <cmath>

// Scalar helpers shared by the vector, rotation and colour types. Angles are in degrees unless a
// name says otherwise.
namespace engine {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest tolerance the approximate comparisons use for values near zero.
inline constexpr float kDefaultEpsilon = 1e-5f;

constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

// a + (b - a) * t with t limited to [0, 1].
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where value lies between a and b, limited to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

// 1 for positive and zero, -1 for negative.
constexpr float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// t - floor(t / length) * length limited to [0, length]: t wrapped into the interval, negative t
// from the top (Repeat(-0.5, 2) == 1.5). Rounding can give exactly length for a t just below a
// multiple of it. 0 when length <= 0.
float Repeat(float t, float length);
// t bounced between 0 and length: rises for length, falls for length, and so on.
float PingPong(float t, float length);
// current moved towards target by at most maxDelta, never overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp between angles along the shortest way round.
float LerpAngle(float a, float b, float t);
// Hermite ease between from and to, t limited to [0, 1].
float SmoothStep(float from, float to, float t);

// Equal within a tolerance relative to the larger magnitude, absolute near zero.
bool Approximately(float a, float b, float epsilon = kDefaultEpsilon);

}  // namespace engine
