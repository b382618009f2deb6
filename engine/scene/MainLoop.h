#pragma once

#include <functional>

namespace engine {

class Engine;
class FramePacing;

constexpr float kHeadlessFrameDuration = 1.0f / 60.0f;

// Runs frames of a fixed duration, so a run is reproducible, until frames have run, the engine was
// asked to quit, or keepRunning (when given) returns false before a frame. Returns the frames run.
int RunHeadless(Engine& engine, int frames, float frameDuration = kHeadlessFrameDuration,
                const std::function<bool()>& keepRunning = {});

// Runs frames timed by the steady clock until the engine is asked to quit or keepRunning returns
// false, sleeping to hold the pacing's frame interval on a display refreshing at refreshHz (0 when
// unknown: the target frame rate holds).
void RunRealtime(Engine& engine, const FramePacing& pacing, double refreshHz = 0.0,
                 const std::function<bool()>& keepRunning = {});

}  // namespace engine
