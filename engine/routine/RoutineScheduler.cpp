#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {

using detail::RoutineState;
using detail::RoutineWait;

void detail::Park(RoutineState& state, std::coroutine_handle<> waiting, RoutineWait wait, double seconds) {
    const RoutineScheduler& scheduler = *state.scheduler;
    const Time& time = scheduler.time_;
    state.current = waiting;
    state.wait = wait;
    state.dueFrame = time.frameCount() + 1;
    switch (wait) {
        case RoutineWait::EndOfFrame:
            state.dueFrame = time.frameCount() + (scheduler.inEndOfFramePass_ ? 1 : 0);
            break;
        case RoutineWait::Seconds:
            state.until = time.timeAsDouble() + seconds;
            break;
        case RoutineWait::SecondsRealtime:
            state.until = time.realtimeAsDouble() + seconds;
            break;
        default:
            break;
    }
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : routines_) {
        End(*state);
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    const Routine::Handle top = routine.release();
    top.promise().state_ = state.get();
    state->scheduler = this;
    state->owner = &owner;
    state->top = top;
    state->current = top;
    ++owner.runningRoutines_;
    routines_.push_back(state);
    Resume(*state);
    return RoutineHandle(std::move(state));
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!handle.IsRunning()) {
        return;
    }
    RoutineState& state = *handle.state_;
    Detach(state);
    if (state.resuming) {
        state.stopRequested = true;
    } else {
        End(state);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.runningRoutines_ == 0) {
        return;
    }
    for (std::size_t i = 0; i < routines_.size() && owner.runningRoutines_ > 0; ++i) {
        if (routines_[i]->owner == &owner) {
            Stop(RoutineHandle(routines_[i]));
        }
    }
}

int RoutineScheduler::runningCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](const auto& state) { return state->running && !state->stopRequested; }));
}

bool RoutineScheduler::Due(const RoutineState& state) const {
    if (time_.frameCount() < state.dueFrame) {
        return false;
    }
    switch (state.wait) {
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::Seconds:
            return time_.timeAsDouble() >= state.until;
        case RoutineWait::SecondsRealtime:
            return time_.realtimeAsDouble() >= state.until;
        case RoutineWait::Condition:
            return state.check(state.checkContext) != state.checkWhile;
        case RoutineWait::Handle:
            return !state.awaited || !state.awaited->running || state.awaited->stopRequested;
        case RoutineWait::EndOfFrame:
        case RoutineWait::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = RoutineWait::None;
    state.awaited.reset();
    state.resuming = true;
    ++resumingDepth_;
    state.current.resume();
    --resumingDepth_;
    state.resuming = false;
    if (state.finished || state.stopRequested) {
        End(state);
    }
}

void RoutineScheduler::Detach(RoutineState& state) {
    if (state.owner != nullptr) {
        --state.owner->runningRoutines_;
        state.owner = nullptr;
    }
}

void RoutineScheduler::End(RoutineState& state) {
    if (!state.running) {
        return;
    }
    Detach(state);
    state.running = false;
    state.awaited.reset();
    state.current = nullptr;
    needsCompact_ = true;
    // Destroying the frames runs the destructors of the routine's locals, which may use the engine.
    if (const auto top = std::exchange(state.top, nullptr)) {
        top.destroy();
    }
}

void RoutineScheduler::ResumeAfterUpdate() {
    ++passDepth_;
    // Routines started during the pass wait for the next one.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (!state.running || state.stopRequested || state.wait == RoutineWait::EndOfFrame) {
            continue;
        }
        // A condition may stop its own routine; the frame it lives in must outlive the call.
        bool due = false;
        state.resuming = true;
        try {
            due = Due(state);
        } catch (const std::exception& e) {
            log::Error(fmt::format("Routine ended: its wait condition threw: {}", e.what()),
                       state.owner ? &state.owner->gameObject() : nullptr);
            state.stopRequested = true;
        }
        state.resuming = false;
        if (state.stopRequested) {
            End(state);
        } else if (due) {
            Resume(state);
        }
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    ++passDepth_;
    inEndOfFramePass_ = true;
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *routines_[i];
        if (state.running && !state.stopRequested && state.wait == RoutineWait::EndOfFrame &&
            state.dueFrame <= time_.frameCount()) {
            Resume(state);
        }
    }
    inEndOfFramePass_ = false;
    --passDepth_;
    Compact();
}

void RoutineScheduler::Compact() {
    if (needsCompact_ && passDepth_ == 0) {
        std::erase_if(routines_, [](const auto& state) { return !state->running; });
        needsCompact_ = false;
    }
}

}  // namespace engine
