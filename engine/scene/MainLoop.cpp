/*
 * Drives Engine::Step in a loop, either with a fixed duration or with measured time, checking for
 * a quit before each frame.
 */
#include "engine/scene/MainLoop.h"

#include <chrono>
#include <thread>

#include "engine/scene/Engine.h"
#include "engine/services/FramePacing.h"

namespace engine {

int RunHeadless(Engine& engine, int frames, float frameDuration, const std::function<bool()>& keepRunning) {
    int ran = 0;
    while (ran < frames && !engine.quitRequested() && (!keepRunning || keepRunning())) {
        engine.Step(frameDuration);
        ++ran;
    }
    return ran;
}

void RunRealtime(Engine& engine, const FramePacing& pacing, double refreshHz,
                 const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    while (!engine.quitRequested() && (!keepRunning || keepRunning())) {
        const Clock::time_point frameStart = Clock::now();
        // Measured from start to start, so the previous frame's sleep is included. The first frame
        // gets a duration near zero.
        engine.Step(std::chrono::duration<float>(frameStart - last).count());
        last = frameStart;
        // Sleeps to a point counted from the frame's start: with a 20 ms interval and a 15 ms
        // Step, about 5 ms remain.
        if (const auto interval = pacing.FrameInterval(refreshHz)) {
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(*interval)));
        }
    }
}

}  // namespace engine
