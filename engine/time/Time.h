#pragma once

namespace engine {

class Engine;

// The engine's clocks, advanced once per frame by Engine::Step.
//
// - unscaledDeltaTime: the frame's real duration, capped at maximumDeltaTime so a stall does not
//   throw the game forward; deltaTime is that times timeScale.
// - time advances by deltaTime, unscaledTime by unscaledDeltaTime, realtimeSinceStartup by the
//   uncapped real durations handed to Step (in headless runs: the fixed frame durations).
// - Fixed steps of fixedDeltaTime (0.02 s) run while fixedTime lags time by a whole step, at most
//   maximumFixedStepsPerFrame per frame; a backlog beyond that is dropped, keeping the fraction.
//   A time scale of 0 therefore freezes fixed steps. Inside a fixed step, deltaTime reads
//   fixedDeltaTime and time reads fixedTime.
class Time {
public:
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr int kDefaultMaximumFixedStepsPerFrame = 20;

    float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDelta_ : deltaScaled_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float time() const { return static_cast<float>(timeAsDouble()); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    // The number of the frame being run: 1 during the first Step, 0 before it.
    int frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return inFixedStep_; }

    // The same clocks at full precision, for waits and long runs.
    double timeAsDouble() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    double realtimeAsDouble() const { return realtime_; }

    float timeScale() const { return static_cast<float>(timeScale_); }
    // Throws std::out_of_range for a negative or non-finite scale.
    void timeScale(float value);
    float fixedDeltaTime() const { return static_cast<float>(fixedDelta_); }
    // Throws std::out_of_range unless positive and finite.
    void fixedDeltaTime(float value);
    float maximumDeltaTime() const { return static_cast<float>(maximumDelta_); }
    // Throws std::out_of_range unless positive and finite.
    void maximumDeltaTime(float value);
    int maximumFixedStepsPerFrame() const { return maximumFixedSteps_; }
    // Throws std::out_of_range below 1.
    void maximumFixedStepsPerFrame(int value);

private:
    friend class Engine;

    // Starts a frame of the given real duration (negative durations count as 0) and returns the
    // number of fixed steps it owes.
    int BeginFrame(float realDelta);
    void BeginFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }

    double deltaScaled_ = 0.0;
    double unscaledDelta_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double realtime_ = 0.0;
    double timeScale_ = 1.0;
    double fixedDelta_ = kDefaultFixedDeltaTime;
    double maximumDelta_ = kDefaultMaximumDeltaTime;
    int maximumFixedSteps_ = kDefaultMaximumFixedStepsPerFrame;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
