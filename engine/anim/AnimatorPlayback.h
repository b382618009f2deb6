#pragma once

#include <memory>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Where a state's playback stands.
struct AnimatorStateInfo {
    int state = -1;  // index into the controller's states; -1 for none
    int nameHash = 0;
    double time = 0.0;  // seconds of clip time since the state was entered, counting loops
    // time / length: 2.25 is a quarter into the third loop; 1 for a state whose clip has no length
    float normalizedTime = 0.0f;
    float length = 0.0f;  // the clip's length; 0 without a clip
    bool loop = false;
};

// An event reached during a step, to be sent once the step is over.
struct FiredAnimationEvent {
    const AnimationClip* clip = nullptr;
    const AnimationEvent* event = nullptr;
};

// The rules of an animator, apart from any node: parameter values, the current state, a cross-fade
// to the next state, clip times and the events they pass. The Animator component owns one.
//
// One Advance(dt):
//   1. the current state's time moves by dt × its speed, and so does the next state's during a
//      cross-fade; the fade moves by dt and completes when it reaches its duration;
//   2. events of each playing state whose times were passed fire, once per loop: an event at t fires
//      when the clip time goes from below t to t or beyond (at entry, events at the starting time
//      fire too). A single (non-looping) clip holds its last pose, and its events fire once;
//   3. unless a cross-fade is running, the first transition that holds is taken (any-state ones
//      first, then the current state's, in file order): its triggers are reset and the destination
//      starts at its offset with weight 0 (a 0-second transition switches at once).
// A cross-fade is not interrupted: triggers set meanwhile stay set and are tried when it ends.
// Setting a parameter the controller lacks, or with the setter of another kind, changes nothing and
// returns false.
class AnimatorPlayback {
public:
    AnimatorPlayback() = default;
    // Parameters at their defaults, in the default state at time 0.
    explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController* controller() const { return controller_.get(); }

    bool SetFloat(int id, float value);
    bool SetInteger(int id, int value);
    bool SetBool(int id, bool value);
    bool SetTrigger(int id);
    bool ResetTrigger(int id);
    // The value, or 0 / false for a parameter the controller lacks. GetBool also reads a trigger.
    float GetFloat(int id) const;
    int GetInteger(int id) const;
    bool GetBool(int id) const;

    // Appends the events passed to `events` (its capacity is reused, so a steady run allocates nothing).
    void Advance(float deltaTime, std::vector<FiredAnimationEvent>& events);

    // Switches to the state at once (ending any cross-fade), at a normalised time. Out-of-range
    // indices are ignored.
    void Play(int state, float normalizedTime = 0.0f);
    // Starts a cross-fade to the state over durationSeconds, as a transition would.
    void CrossFade(int state, float durationSeconds, float normalizedOffset = 0.0f);

    AnimatorStateInfo current() const { return Info(current_); }
    // state -1 unless a cross-fade is running.
    AnimatorStateInfo next() const { return inTransition() ? Info(next_) : AnimatorStateInfo{}; }
    bool inTransition() const { return next_.state >= 0; }
    // The next state's share of the pose, 0 ... 1 (0 when no cross-fade runs).
    float transitionWeight() const;

    // The clip a state plays (nullptr without one) and the time in it to sample: wrapped for a loop,
    // held within 0 ... length otherwise.
    const AnimationClip* ClipOf(int state) const;
    float SampleTime(const AnimatorStateInfo& info) const;

private:
    struct Slot {
        int state = -1;
        double time = 0.0;
        bool entered = true;  // no step yet: events at the starting time are still due
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    AnimatorStateInfo Info(const Slot& slot) const;
    void Enter(Slot& slot, int state, float normalizedTime);
    void Step(Slot& slot, float deltaTime, std::vector<FiredAnimationEvent>& events);
    const AnimatorTransition* FindTransition() const;
    bool Holds(const AnimatorCondition& condition) const;
    void Begin(const AnimatorTransition& transition);
    int Index(int id, AnimatorParameterType type) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    Slot current_;
    Slot next_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
};

}  // namespace engine
