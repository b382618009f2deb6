#pragma once

#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Time;

// Runs the routines of one engine: starts them, resumes them in the frame passes and ends them.
// Components reach it through StartRoutine / StopRoutine / StopAllRoutines.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The owner must be active and enabled.
    RoutineHandle Start(Component& owner, Routine routine);
    // Ends the routine and destroys its frames; a routine stopping itself ends at its next wait.
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    int runningCount() const;
    // True while a routine runs (a frame pass or a start).
    bool resuming() const { return resumingDepth_ > 0 || passDepth_ > 0; }

    // The frame passes, called by Engine::Step.
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

private:
    friend void detail::ParkAtEndOfFrame(detail::RoutineState&);

    // Tests a WaitUntil / WaitWhile condition; ends the routine when the condition throws.
    bool ConditionHolds(detail::RoutineState& state);
    // Runs the routine to its next wait; `frame` is the current frame's count.
    void Resume(detail::RoutineState& state, int frame);
    void Detach(detail::RoutineState& state);
    void End(detail::RoutineState& state);
    void Compact();

    const Time& time_;
    std::vector<detail::RoutineState*> routines_;  // in start order; null where one has ended
    // The routines waiting for the end of a frame, so that pass does not walk all of them.
    std::vector<detail::RoutineState*> endOfFrame_;
    std::vector<detail::RoutineState*> endingFrame_;
    bool inEndOfFramePass_ = false;
    bool needsCompact_ = false;
    int resumingDepth_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
