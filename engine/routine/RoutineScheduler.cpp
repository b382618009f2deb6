/*
 * Drives started coroutines from their first run to the destruction of their frames. Start
 * registers the state held in the coroutine's own promise and runs it to its first wait; after
 * that the two frame passes decide which parked routines are due and hand them to Resume. A
 * routine that is on the stack can't be destroyed, so stopping it only sets a flag, and End runs
 * once its resume returns. Ending leaves a null in the list instead of shifting it, which keeps
 * indexes valid until Compact closes the gaps after the outermost pass.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <memory_resource>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

using detail::RoutineState;
using detail::RoutineWait;

// Reached from Park while the routine is suspending. It replaces the dueFrame that Resume had set
// to the next frame, so a wait parked during frame 10 can still finish at the end of frame 10.
void detail::ParkAtEndOfFrame(RoutineState& state) {
    RoutineScheduler& scheduler = *state.scheduler;
    // Awaited at the end of a frame, it waits for the next one's.
    state.dueFrame = state.time->frameCount() + (scheduler.inEndOfFramePass_ ? 1 : 0);
    scheduler.endOfFrame_.push_back(&state);
}

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

// Walks by index because End destroys routine locals, whose destructors may reach the scheduler
// and grow the list.
RoutineScheduler::~RoutineScheduler() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (RoutineState* state = routines_[i]) {
            End(*state);
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    const Routine::Handle top = routine.release();
    RoutineState& state = top.promise().own_;
    top.promise().state_ = &state;
    state.time = &time_;
    state.scheduler = this;
    state.owner = &owner;
    state.top = top;
    state.current = top;
    state.life = std::allocate_shared<detail::RoutineLife>(
        std::pmr::polymorphic_allocator<detail::RoutineLife>(&ObjectMemory()));
    state.life->state = &state;
    state.slot = static_cast<std::uint32_t>(routines_.size());
    routines_.push_back(&state);
    // Balanced by Detach; StopAll relies on this count to end its search early.
    ++owner.runningRoutines_;
    RoutineHandle handle(state.life);  // the routine may end during its first run
    ++resumingDepth_;
    Resume(state, time_.frameCount());
    --resumingDepth_;
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!handle.IsRunning()) {
        return;
    }
    RoutineState& state = *handle.life_->state;
    // Detached even when ending is deferred, so the owner's count drops at once and the state no
    // longer points to an owner that may go away before the routine does.
    Detach(state);
    if (state.resuming) {
        state.stopRequested = true;
    } else {
        End(state);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (std::size_t i = 0; i < routines_.size() && owner.runningRoutines_ > 0; ++i) {
        RoutineState* state = routines_[i];
        if (state != nullptr && state->owner == &owner) {
            Stop(RoutineHandle(state->life));
        }
    }
}

int RoutineScheduler::runningCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](const RoutineState* state) {
        return state && !state->stopRequested;
    }));
}

// When this returns false the state may already be destroyed, so the caller must not touch it
// again.
bool RoutineScheduler::ConditionHolds(RoutineState& state) {
    // The condition may stop its own routine; the frame it lives in must outlive the call.
    bool holds = false;
    state.resuming = true;
    try {
        // WaitUntil has checkWhile false and holds on true; WaitWhile has it true and holds on
        // false.
        holds = state.check(state.checkContext) != state.checkWhile;
    } catch (const std::exception& e) {
        log::Error(fmt::format("Routine ended: its wait condition threw: {}", e.what()),
                   state.owner ? &state.owner->gameObject() : nullptr);
        state.stopRequested = true;
    }
    state.resuming = false;
    if (state.stopRequested) {
        End(state);
        return false;
    }
    return holds;
}

// The wait fields are set before the coroutine runs because its next co_await overwrites them. The
// state may be gone when this returns.
void RoutineScheduler::Resume(RoutineState& state, int frame) {
    state.wait = RoutineWait::None;
    // A wait parked now is for the next frame at the earliest (see RoutineState::dueFrame).
    state.dueFrame = frame + 1;
    state.resuming = true;
    state.current.resume();
    state.resuming = false;
    if (state.stopRequested) {
        End(state);
    }
}

// Clearing the owner makes a second call harmless: Stop detaches first and End does so again, yet
// the count drops once.
void RoutineScheduler::Detach(RoutineState& state) {
    if (state.owner != nullptr) {
        --state.owner->runningRoutines_;
        state.owner = nullptr;
    }
}

void RoutineScheduler::End(RoutineState& state) {
    Detach(state);
    if (state.wait == RoutineWait::EndOfFrame) {
        std::erase(endOfFrame_, &state);
        // The end-of-frame pass may be iterating this list, so the entry is nulled, not erased.
        std::replace(endingFrame_.begin(), endingFrame_.end(), &state, static_cast<RoutineState*>(nullptr));
    }
    routines_[state.slot] = nullptr;
    needsCompact_ = true;
    state.life->state = nullptr;
    // The state lives in the frame. Destroying the frames runs the destructors of the routine's
    // locals, which may use the engine.
    state.top.destroy();
}

void RoutineScheduler::ResumeAfterUpdate() {
    ++passDepth_;
    const int frame = time_.frameCount();
    // Routines started during the pass wait for the next one. A routine asked to stop while it
    // ran has ended before its Resume returned, so none is met here.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* state = routines_[i];
        // A wait parked during frame 10 is due from frame 11, so it is passed over here without
        // reading the clock.
        if (state == nullptr || state->dueFrame > frame) {
            continue;
        }
        if (state->wait == RoutineWait::NextFrame) {  // the most common wait, without the switch
            Resume(*state, frame);
            continue;
        }
        switch (state->wait) {
            case RoutineWait::NextFrame:
                break;
            case RoutineWait::Seconds:
                // A 0.5 second wait parked at game time 2.0 has until 2.5: a frame at 2.49 skips
                // it, one at 2.51 resumes it.
                if (time_.timeAsDouble() < state->until) {
                    continue;
                }
                break;
            case RoutineWait::SecondsRealtime:
                if (time_.realtimeAsDouble() < state->until) {
                    continue;
                }
                break;
            case RoutineWait::Condition:
                if (!ConditionHolds(*state)) {
                    continue;
                }
                break;
            case RoutineWait::Handle:
                // The shared life record stays readable after the awaited routine's frame is
                // destroyed. If that routine sits later in the list and ends in this pass, the
                // waiting one goes on a frame later.
                if (state->awaited->state && !state->awaited->state->stopRequested) {
                    continue;
                }
                state->awaited.reset();
                break;
            case RoutineWait::EndOfFrame:
            case RoutineWait::None:  // running further up the stack
                continue;
        }
        Resume(*state, frame);
    }
    --passDepth_;
    Compact();
}

void RoutineScheduler::ResumeAtEndOfFrame() {
    ++passDepth_;
    inEndOfFramePass_ = true;
    // The swap leaves endOfFrame_ empty to collect waits parked during the pass, so the list being
    // iterated never grows.
    endingFrame_.swap(endOfFrame_);
    for (RoutineState* state : endingFrame_) {
        if (state == nullptr || state->stopRequested || state->wait != RoutineWait::EndOfFrame) {
            continue;
        }
        if (state->dueFrame <= time_.frameCount()) {
            Resume(*state, time_.frameCount());
        } else {
            endOfFrame_.push_back(state);  // parked outside a frame, for the next one
        }
    }
    endingFrame_.clear();
    inEndOfFramePass_ = false;
    --passDepth_;
    Compact();
}

// Runs only outside passes, since they walk routines_ by index. Slots are rewritten along with the
// moves because End uses them: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1.
void RoutineScheduler::Compact() {
    if (!needsCompact_ || passDepth_ > 0) {
        return;
    }
    std::size_t kept = 0;
    for (RoutineState* state : routines_) {
        if (state != nullptr) {
            state->slot = static_cast<std::uint32_t>(kept);
            routines_[kept++] = state;
        }
    }
    routines_.resize(kept);
    needsCompact_ = false;
}

}  // namespace engine
