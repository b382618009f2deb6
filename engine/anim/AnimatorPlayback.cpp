/*
 * Plays one animator: it keeps the parameter values, a current state, a second state while a
 * cross-fade runs, and the clip events that time passes over. Advance drives a frame by stepping
 * the playing slots, ending a fade that is due and only then looking for a transition, so a newly
 * entered state gets its first step in the next call. Play, CrossFade and the transitions taken
 * all place a slot through Enter. A fade runs exactly while next_ holds a state, so clearing next_
 * ends it. values_ runs parallel to the controller's parameters, and one index serves both.
 */
#include "engine/anim/AnimatorPlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A frame that passes more loops than this (a stall, a tiny clip) fires each event once, not once per
// loop: the rest would all fire in the same frame anyway.
constexpr double kMaxLoopsPerStep = 4.0;

}  // namespace

AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    // Without a controller current_ keeps state -1, which Advance tests before it touches
    // controller_.
    if (!controller_) {
        return;
    }
    values_.reserve(controller_->parameters().size());
    for (const AnimatorParameter& parameter : controller_->parameters()) {
        Value value{};
        switch (parameter.type) {
            case AnimatorParameterType::Float:
                value.f = parameter.defaultFloat;
                break;
            case AnimatorParameterType::Int:
                value.i = parameter.defaultInt;
                break;
            case AnimatorParameterType::Bool:
                value.b = parameter.defaultBool;
                break;
            case AnimatorParameterType::Trigger:
                value.b = false;
                break;
        }
        // One value is pushed per parameter, whatever its type, because conditions index values_
        // by the parameter's position in the controller.
        values_.push_back(value);
    }
    if (controller_->defaultState() >= 0) {
        Enter(current_, controller_->defaultState(), 0.0f);
    }
}

int AnimatorPlayback::Index(int id, AnimatorParameterType type) const {
    if (!controller_) {
        return -1;
    }
    const int index = controller_->FindParameter(id);
    // A parameter of another type counts as not found, so a setter can't write a member of Value
    // that the parameter's conditions don't read.
    if (index < 0 || controller_->parameters()[static_cast<std::size_t>(index)].type != type) {
        return -1;
    }
    return index;
}

bool AnimatorPlayback::SetFloat(int id, float value) {
    const int index = Index(id, AnimatorParameterType::Float);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)].f = value;
    }
    return index >= 0;
}

bool AnimatorPlayback::SetInteger(int id, int value) {
    const int index = Index(id, AnimatorParameterType::Int);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)].i = value;
    }
    return index >= 0;
}

bool AnimatorPlayback::SetBool(int id, bool value) {
    const int index = Index(id, AnimatorParameterType::Bool);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)].b = value;
    }
    return index >= 0;
}

bool AnimatorPlayback::SetTrigger(int id) {
    const int index = Index(id, AnimatorParameterType::Trigger);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)].b = true;
    }
    return index >= 0;
}

bool AnimatorPlayback::ResetTrigger(int id) {
    const int index = Index(id, AnimatorParameterType::Trigger);
    if (index >= 0) {
        values_[static_cast<std::size_t>(index)].b = false;
    }
    return index >= 0;
}

float AnimatorPlayback::GetFloat(int id) const {
    const int index = Index(id, AnimatorParameterType::Float);
    return index >= 0 ? values_[static_cast<std::size_t>(index)].f : 0.0f;
}

int AnimatorPlayback::GetInteger(int id) const {
    const int index = Index(id, AnimatorParameterType::Int);
    return index >= 0 ? values_[static_cast<std::size_t>(index)].i : 0;
}

bool AnimatorPlayback::GetBool(int id) const {
    int index = Index(id, AnimatorParameterType::Bool);
    if (index < 0) {
        index = Index(id, AnimatorParameterType::Trigger);
    }
    return index >= 0 && values_[static_cast<std::size_t>(index)].b;
}

const AnimationClip* AnimatorPlayback::ClipOf(int state) const {
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states().size())) {
        return nullptr;
    }
    const int clip = controller_->states()[static_cast<std::size_t>(state)].clip;
    return clip >= 0 ? controller_->clips()[static_cast<std::size_t>(clip)].get() : nullptr;
}

AnimatorStateInfo AnimatorPlayback::Info(const Slot& slot) const {
    AnimatorStateInfo info;
    if (slot.state < 0) {
        return info;
    }
    info.state = slot.state;
    info.nameHash = controller_->states()[static_cast<std::size_t>(slot.state)].nameHash;
    info.time = slot.time;
    if (const AnimationClip* clip = ClipOf(slot.state)) {
        info.length = clip->length();
        info.loop = clip->loop();
    }
    // A 2-second clip at time 4.5 gives 2.25. A state without length reports 1, so exit times up
    // to 1 are met at once and later ones are never met.
    info.normalizedTime = info.length > 0.0f ? static_cast<float>(slot.time / info.length) : 1.0f;
    return info;
}

float AnimatorPlayback::SampleTime(const AnimatorStateInfo& info) const {
    if (info.length <= 0.0f) {
        return 0.0f;
    }
    const double length = info.length;
    if (info.loop) {
        // Subtracts the whole loops: 4.5 seconds into a 2-second clip gives 4.5 - 2 * 2 = 0.5.
        // Because floor rounds down, a negative time wraps too: -0.5 gives 1.5. The clamp catches
        // rounding at the ends.
        const double wrapped = info.time - std::floor(info.time / length) * length;
        return static_cast<float>(std::clamp(wrapped, 0.0, length));
    }
    return static_cast<float>(std::clamp(info.time, 0.0, length));
}

void AnimatorPlayback::Enter(Slot& slot, int state, float normalizedTime) {
    slot.state = state;
    const AnimationClip* clip = ClipOf(state);
    // The start is a share of the clip, so 0.25 of a 2-second clip is 0.5 seconds. A state without
    // a clip starts at 0 whatever the share.
    slot.time = clip ? static_cast<double>(normalizedTime) * clip->length() : 0.0;
    slot.entered = true;
}

void AnimatorPlayback::Step(Slot& slot, float deltaTime, std::vector<FiredAnimationEvent>& events) {
    const AnimatorState& state = controller_->states()[static_cast<std::size_t>(slot.state)];
    const double from = slot.time;
    const double to = from + static_cast<double>(deltaTime) * state.speed;
    const bool inclusive = slot.entered;
    // The time is stored before the early return below, so a state without a clip or events still
    // advances. It isn't held at the clip's end either; SampleTime does that when the pose is
    // read.
    slot.time = to;
    slot.entered = false;

    const AnimationClip* clip = ClipOf(slot.state);
    // Events fire only on forward movement. A step of no length passes nothing, except the first
    // one after Enter, which still owes the events at the starting time.
    if (!clip || clip->events().empty() || to < from || (to == from && !inclusive)) {
        return;
    }
    // The start is left out and the end included, so an event exactly where two steps meet fires
    // in the first of them and not again in the second.
    const auto passed = [&](double at) { return (at > from || (inclusive && at == from)) && at <= to; };
    const double length = clip->length();
    if (length <= 0.0 || !clip->loop()) {
        // A clip without length is a pose: its events fire once, at entry.
        for (const AnimationEvent& event : clip->events()) {
            // An event placed after the end is moved to the end, or the clip would stop short of
            // it. Time runs on past the end, but an event fires only in the step that crosses it.
            const double at = length <= 0.0 ? from : std::min<double>(event.time, length);
            if (passed(at) && (length > 0.0 || inclusive)) {
                events.push_back({clip, &event});
            }
        }
        return;
    }
    // Each loop crossed is visited with the event shifted into it. For a 2-second clip stepping
    // from 3.5 to 4.5, the loops are 1 and 2: an event at 1.75 fires at 3.75 and one at 0.25 fires
    // at 4.25.
    double firstLoop = std::floor(from / length);
    const double lastLoop = std::floor(to / length);
    if (lastLoop - firstLoop > kMaxLoopsPerStep) {
        firstLoop = lastLoop - kMaxLoopsPerStep;
    }
    for (double loop = firstLoop; loop <= lastLoop; loop += 1.0) {
        for (const AnimationEvent& event : clip->events()) {
            if (passed(loop * length + event.time)) {
                events.push_back({clip, &event});
            }
        }
    }
}

bool AnimatorPlayback::Holds(const AnimatorCondition& condition) const {
    const AnimatorParameter& parameter =
        controller_->parameters()[static_cast<std::size_t>(condition.parameter)];
    const Value value = values_[static_cast<std::size_t>(condition.parameter)];
    // Ints are compared as floats, which is exact up to 16,777,216 in size; beyond that,
    // neighbouring values can compare equal.
    const float number =
        parameter.type == AnimatorParameterType::Float ? value.f : static_cast<float>(value.i);
    switch (condition.mode) {
        case AnimatorConditionMode::If:
            return value.b;
        case AnimatorConditionMode::IfNot:
            return !value.b;
        case AnimatorConditionMode::Greater:
            return number > condition.threshold;
        case AnimatorConditionMode::Less:
            return number < condition.threshold;
        case AnimatorConditionMode::Equals:
            return number == condition.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != condition.threshold;
    }
    return false;
}

const AnimatorTransition* AnimatorPlayback::FindTransition() const {
    const auto takes = [&](const AnimatorTransition& transition) {
        // The exit time is tested against the current state, for any-state transitions as well.
        if (transition.hasExitTime && Info(current_).normalizedTime < transition.exitTime) {
            return false;
        }
        // An empty condition list holds, so a transition without conditions or exit time is taken
        // the first time it is tried.
        return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                           [&](const AnimatorCondition& condition) { return Holds(condition); });
    };
    for (const AnimatorTransition& transition : controller_->anyStateTransitions()) {
        // Without this test, an any-state transition whose bool stays true would restart its own
        // destination again and again.
        if ((transition.canTransitionToSelf || transition.destination != current_.state) &&
            takes(transition)) {
            return &transition;
        }
    }
    for (const AnimatorTransition& transition :
         controller_->states()[static_cast<std::size_t>(current_.state)].transitions) {
        if (takes(transition)) {
            return &transition;
        }
    }
    return nullptr;
}

void AnimatorPlayback::Begin(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        // Only triggers named by the transition taken are cleared. Others stay set for a later
        // one, and bools keep their value.
        if (controller_->parameters()[static_cast<std::size_t>(condition.parameter)].type ==
            AnimatorParameterType::Trigger) {
            values_[static_cast<std::size_t>(condition.parameter)].b = false;
        }
    }
    CrossFade(transition.destination, transition.duration, transition.offset);
}

void AnimatorPlayback::Advance(float deltaTime, std::vector<FiredAnimationEvent>& events) {
    if (current_.state < 0) {
        return;
    }
    deltaTime = std::max(deltaTime, 0.0f);
    // The current state steps first, so its events come before the next state's in the list.
    Step(current_, deltaTime, events);
    if (inTransition()) {
        Step(next_, deltaTime, events);
        fadeElapsed_ += deltaTime;
        if (fadeElapsed_ >= fadeDuration_) {
            // The slot is copied whole, with its time and its entered flag, so the state plays on
            // without a jump and its entry events don't fire twice.
            current_ = next_;
            next_ = Slot{};
        }
    }
    // Tested afresh rather than as an else, so a fade that ended just above lets a transition
    // start in the same call. At most one is taken per call.
    if (!inTransition()) {
        if (const AnimatorTransition* transition = FindTransition()) {
            Begin(*transition);
        }
    }
}

void AnimatorPlayback::Play(int state, float normalizedTime) {
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states().size())) {
        return;
    }
    // Dropping the fade's target keeps a later Advance from replacing the state entered here.
    next_ = Slot{};
    Enter(current_, state, normalizedTime);
}

void AnimatorPlayback::CrossFade(int state, float durationSeconds, float normalizedOffset) {
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states().size())) {
        return;
    }
    // Written as a negated comparison so that a NaN duration also switches at once. With no
    // current state there is nothing to fade from.
    if (!(durationSeconds > 0.0f) || current_.state < 0) {
        Play(state, normalizedOffset);
        return;
    }
    // Called during a fade, this replaces the target and restarts the weight at 0, while the
    // current state plays on.
    Enter(next_, state, normalizedOffset);
    fadeDuration_ = durationSeconds;
    fadeElapsed_ = 0.0f;
}

float AnimatorPlayback::transitionWeight() const {
    if (!inTransition() || fadeDuration_ <= 0.0f) {
        return 0.0f;
    }
    // 0.05 seconds into a 0.2-second fade gives 0.25.
    return std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
}

}  // namespace engine
