#pragma once

#include <cstdint>

namespace game::car_view {

// Who passed whom between a car and one neighbour.
enum class OvertakeType : std::int32_t { None = 0, ByMe = 1, ByEnemy = 2 };

// The engine loop's pitch range, as the car view's designer fields give it.
struct PitchSettings {
    float addPitchByGear = 0.6f;           // added per gear above the first
    float loopEnginePitchMin = 0.6f;       // lowest pitch in gears 0 and 1
    float loopEnginePitchMinStart = 2.1f;  // lowest pitch from gear 2 on, before the per-gear addition
    float loopEnginePitchMax = 3.0f;       // highest pitch before the per-gear addition
};

// The engine loop's pitch in a gear at a rev value (0 ... 1): from low to high, where
// add = max(0, addPitchByGear × (gear − 1)), low = (gear < 2 ? min : minStart) + add and
// high = max + add, both limited to 0.01 ... 3. With the defaults: 0.6 ... 3 in gears 0 and 1,
// 2.7 ... 3 in gear 2, 3 from gear 3 on.
float EngineLoopPitch(const PitchSettings& settings, std::int32_t gear, float revValue);

// The neighbour test: d = own z − the neighbour's z now, old = the offset a frame before. Only a gap
// that changes sign is an overtake: d < 0 after old > 0 means this car moved ahead (the race runs
// towards −z), d > 0 after old < 0 that the neighbour did; a neighbour that draws level and falls
// back is none. Whether the new gap is wider than the old one does not matter: the cars cross
// somewhere inside the frame, and asking for a narrower gap after the crossing would miss about
// four passes in ten, depending only on where in the frame they cross.
OvertakeType NeighbourTest(float d, float old);

// "OvertakingBlend" for the left and right results: 0 when this car passed its left neighbour, else
// 0.5 when it passed its right one, else 1 (it was passed).
float OvertakingBlend(OvertakeType left, OvertakeType right);

// One frame of a fade towards a target volume at 1 / duration per second, without passing it.
float FadeStep(float volume, float target, float deltaTime, float duration);

// The garage idle sound's volume for a car dx from the carousel centre: 1 − |dx| / step, 0 from one
// step away (and 0 for a step under 0.001, which silences the car).
float GarageIdleVolume(float dx, float positionStep);

}  // namespace game::car_view
