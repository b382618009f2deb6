/*
 * Runs a controller on the nodes below its object. Advance is the central step: playback moves on
 * and collects the passed events in fired_, ApplyPose writes the blended pose, and Dispatch then
 * calls the receivers, which therefore find the nodes already posed. Binding waits for Awake, so a
 * controller set earlier is only stored. While events are being dispatched, removing a receiver
 * just clears its owner, and the cell is erased once the outermost Dispatch ends.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Events a frame usually passes at most; more only grow the list once.
constexpr std::size_t kExpectedEventsPerStep = 8;

}  // namespace

Animator::~Animator() = default;

void Animator::controller(std::shared_ptr<const AnimatorController> value) {
    if (awake_ && controller_) {
        binding_.Apply(-1, 0.0f, -1, 0.0f, 0.0f);  // the old motion lets go of the nodes
    }
    controller_ = std::move(value);
    playback_ = AnimatorPlayback(controller_);
    if (awake_) {
        Bind();
    }
}

void Animator::Awake() {
    awake_ = true;
    fired_.reserve(kExpectedEventsPerStep);
    if (controller_) {
        Bind();
    }
}

void Animator::Bind() {
    binding_.Clear();
    if (!controller_) {
        return;
    }
    binding_.Bind(*controller_, transform());
    // Shows the starting pose at once instead of waiting for the first Update.
    ApplyPose();
}

void Animator::Rebind() {
    binding_.Apply(-1, 0.0f, -1, 0.0f, 0.0f);
    if (awake_) {
        Bind();
    }
}

void Animator::Update() {
    Advance(time().deltaTime());
}

int Animator::ClipIndex(int state) const {
    // The -1 is passed on to AnimationBinding::Apply, where it stands for no clip, as in the calls
    // that release the nodes.
    if (!controller_ || state < 0) {
        return -1;
    }
    return controller_->states()[static_cast<std::size_t>(state)].clip;
}

void Animator::Advance(float deltaTime) {
    if (!controller_) {
        return;
    }
    fired_.clear();
    // Speed scales the step itself: 0.02 s at speed 0.5 advances playback by 0.01 s.
    playback_.Advance(deltaTime * speed_, fired_);
    ApplyPose();
    Dispatch();
}

void Animator::ApplyPose() {
    const AnimatorStateInfo current = playback_.current();
    const AnimatorStateInfo next = playback_.next();
    binding_.Apply(ClipIndex(current.state), playback_.SampleTime(current), ClipIndex(next.state),
                   playback_.SampleTime(next), playback_.transitionWeight());
}

void Animator::Dispatch() {
    if (fired_.empty()) {
        return;
    }
    ++dispatching_;
    // Index loops: receivers may be added meanwhile; fired_ is not touched by them.
    for (std::size_t e = 0; e < fired_.size(); ++e) {
        const AnimationEvent& event = *fired_[e].event;
        bool received = false;
        // The size is read again on each pass, so a receiver added by a call under the same
        // function name also gets the current event.
        for (std::size_t r = 0; r < receivers_.size(); ++r) {
            Receiver& receiver = *receivers_[r];
            // The owner is empty after RemoveEventReceivers or once the component is destroyed. It
            // must be tested before the call, because the stored callable holds a plain reference
            // to the component.
            if (receiver.owner && receiver.function == event.function) {
                received = true;
                receiver.call(event);
            }
        }
        if (!received) {
            log::Error(fmt::format("{}: event \"{}\" at {:.2f} s has no receiver on '{}'",
                                   fired_[e].clip->file(), event.function, event.time, name()),
                       &gameObject());
        }
    }
    // Erasing earlier would shift the indexes of a running loop and could destroy the callable
    // that is still executing.
    if (--dispatching_ == 0) {
        std::erase_if(receivers_, [](const std::unique_ptr<Receiver>& r) { return !r->owner; });
    }
}

void Animator::AddReceiver(std::string function, Component& owner,
                           std::function<void(const AnimationEvent&)> call) {
    receivers_.push_back(
        std::make_unique<Receiver>(Receiver{std::move(function), Ref<Component>(owner), std::move(call)}));
}

void Animator::RemoveEventReceivers(const Component& receiver) {
    // One component may have registered several times, so the whole list is searched.
    for (auto& entry : receivers_) {
        if (entry->owner.get() == &receiver) {
            entry->owner.reset();
        }
    }
    if (dispatching_ == 0) {
        std::erase_if(receivers_, [](const std::unique_ptr<Receiver>& r) { return !r->owner; });
    }
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    // Without a controller or a matching state the result is -1, and playback is left untouched.
    const int state = controller_ ? controller_->FindState(AnimatorHash(stateName)) : -1;
    if (state < 0) {
        return false;
    }
    playback_.Play(state, normalizedTime);
    return true;
}

bool Animator::CrossFade(std::string_view stateName, float durationSeconds, float normalizedOffset) {
    const int state = controller_ ? controller_->FindState(AnimatorHash(stateName)) : -1;
    if (state < 0) {
        return false;
    }
    playback_.CrossFade(state, durationSeconds, normalizedOffset);
    return true;
}

// The view points into the controller's state, so it must not outlive that controller.
std::string_view Animator::currentStateName() const {
    const int state = playback_.current().state;
    if (!controller_ || state < 0) {
        return {};
    }
    return controller_->states()[static_cast<std::size_t>(state)].name;
}

}  // namespace engine
