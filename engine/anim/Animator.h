#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationBinding.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays an animator controller on the nodes under its object.
//
// Each Update advances the controller by the frame's scaled time × speed (AnimatorPlayback says what
// one step does), writes the blended pose to the bound nodes (AnimationBinding), then calls the
// receivers of the events the step passed. It runs after the default-order components, so
// parameters set in their Update show in the same frame, and before every LateUpdate.
//
// Binding happens when the component awakes with a controller, or when a controller is given to an
// awake component: the nodes are found then and their placement at that moment is the rest pose. Call
// Rebind() after changing the hierarchy below the object.
//
// Parameters are addressed by id (AnimatorHash of the name, computed once by the caller) or by name.
// A parameter the controller lacks is ignored (the setters return false): several controllers can be
// driven with one set of parameters.
//
// Events call the receivers registered on this animator under the event's function name, in the
// order registered; an event nobody receives is logged with the clip file. Receivers whose component
// is destroyed are skipped. Receivers may be added or removed from inside an event.
class Animator : public Component {
public:
    static constexpr int kExecutionOrder = 100;

    Animator() = default;
    ~Animator() override;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Starts the controller from its default state with default parameters (nullptr stops animating;
    // the nodes keep their pose).
    void controller(std::shared_ptr<const AnimatorController> value);
    float speed() const { return speed_; }
    void speed(float value) { speed_ = value; }

    bool SetFloat(int id, float value) { return playback_.SetFloat(id, value); }
    bool SetInteger(int id, int value) { return playback_.SetInteger(id, value); }
    bool SetBool(int id, bool value) { return playback_.SetBool(id, value); }
    bool SetTrigger(int id) { return playback_.SetTrigger(id); }
    bool ResetTrigger(int id) { return playback_.ResetTrigger(id); }
    float GetFloat(int id) const { return playback_.GetFloat(id); }
    int GetInteger(int id) const { return playback_.GetInteger(id); }
    bool GetBool(int id) const { return playback_.GetBool(id); }
    bool SetFloat(std::string_view name, float value) { return SetFloat(AnimatorHash(name), value); }
    bool SetInteger(std::string_view name, int value) { return SetInteger(AnimatorHash(name), value); }
    bool SetBool(std::string_view name, bool value) { return SetBool(AnimatorHash(name), value); }
    bool SetTrigger(std::string_view name) { return SetTrigger(AnimatorHash(name)); }
    bool HasParameter(int id) const { return controller_ && controller_->FindParameter(id) >= 0; }

    // Jumps to a state (false when the controller has none of that name), or fades to it.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);
    bool CrossFade(std::string_view stateName, float durationSeconds, float normalizedOffset = 0.0f);

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const { return playback_.current(); }
    AnimatorStateInfo GetNextAnimatorStateInfo() const { return playback_.next(); }
    bool IsInTransition() const { return playback_.inTransition(); }
    float transitionWeight() const { return playback_.transitionWeight(); }
    // The current state's name ("" without one).
    std::string_view currentStateName() const;

    // Registers `receiver.method` for events named `function`.
    template <class C>
    void AddEventReceiver(std::string function, C& receiver, void (C::*method)());
    template <class C>
    void AddEventReceiver(std::string function, C& receiver, void (C::*method)(const AnimationEvent&));
    void RemoveEventReceivers(const Component& receiver);

    // Puts the bound nodes back in their rest pose and binds again to the hierarchy as it is now.
    void Rebind();
    // One step of deltaTime seconds (before speed), as Update does with the frame's scaled time.
    void Advance(float deltaTime);

    const AnimationBinding& binding() const { return binding_; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Receiver {
        std::string function;
        Ref<Component> owner;
        std::function<void(const AnimationEvent&)> call;
    };

    void AddReceiver(std::string function, Component& owner, std::function<void(const AnimationEvent&)> call);
    void Bind();
    void ApplyPose();
    void Dispatch();
    int ClipIndex(int state) const;

    std::shared_ptr<const AnimatorController> controller_;
    AnimatorPlayback playback_;
    AnimationBinding binding_;
    std::vector<FiredAnimationEvent> fired_;
    // Heap cells so a receiver added during a call does not move the one being called.
    std::vector<std::unique_ptr<Receiver>> receivers_;
    float speed_ = 1.0f;
    bool awake_ = false;
    int dispatching_ = 0;
};

template <class C>
void Animator::AddEventReceiver(std::string function, C& receiver, void (C::*method)()) {
    AddReceiver(std::move(function), receiver,
                [&receiver, method](const AnimationEvent&) { (receiver.*method)(); });
}

template <class C>
void Animator::AddEventReceiver(std::string function, C& receiver, void (C::*method)(const AnimationEvent&)) {
    AddReceiver(std::move(function), receiver,
                [&receiver, method](const AnimationEvent& event) { (receiver.*method)(event); });
}

}  // namespace engine
