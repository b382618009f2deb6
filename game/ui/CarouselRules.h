#pragma once

namespace game::CarouselRules {

// The entry a carousel at local x = position comes to rest on, of count entries step apart (entry i
// centred at x = -step * i): the next entry in the direction of motion when it moves faster than
// 0.01 (ceiling of -x / step for a negative speed, floor for a positive one), else the nearest, halves
// to the even index; limited to the entries, -1 when there are none.
int FindNearCar(float position, float speed, float step, int count);

// The speed at which a constant deceleration brings the carousel to rest after moving by distance:
// sign(distance) x sqrt(2 x drag x |distance|), with sign(0) = +1 (0 for no distance).
float SpeedToStopAfter(float distance, float drag);

// Where a carousel at position moving at speed comes to rest under the deceleration drag.
float RestingPoint(float position, float speed, float drag);

// Speed after one frame of deceleration: towards 0 by drag x dt, never past it.
float Decelerate(float speed, float drag, float dt);

// The carousel's distance covered by one screen pixel at distance from a camera whose horizontal
// field of view is horizontalAngle degrees, on a screen screenWidth pixels wide.
float PixelWidth(float distance, float horizontalAngle, float screenWidth);

// The horizontal field of view in degrees of a camera with a vertical one and an aspect ratio.
float HorizontalAngle(float verticalFieldOfView, float aspect);

}  // namespace game::CarouselRules
