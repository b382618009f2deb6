#include "engine/scene/Component.h"

#include <fmt/format.h>

#include <cstdint>
#include <typeinfo>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/util/TypeTable.h"

namespace engine {

namespace {

// The frame calls each component type leaves to these base versions, one bit per call
// (detail::UpdateCall): whether a type overrides a call is fixed, so once one component of a type
// has told, the later ones stay out of that call's list from the start.
TypeTable<std::uint8_t>& CallsLeftToBase() {
    static thread_local TypeTable<std::uint8_t> calls;
    return calls;
}

void LeftToBase(const Component& component, detail::UpdateCall call) {
    const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(call));
    TypeTable<std::uint8_t>& calls = CallsLeftToBase();
    if (std::uint8_t* known = calls.Find(typeid(component))) {
        *known |= bit;
    } else {
        calls.Insert(typeid(component), bit);
    }
}

}  // namespace

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

const std::string& Component::name() const {
    return object_->name();
}

Engine& Component::engine() const {
    return object_->engine();
}

void Component::enabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    if (object_ != nullptr) {
        engine().RefreshComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ != nullptr && object_->activeInHierarchy() && !destroyCalled_;
}

// The base versions tell the engine that the type has nothing to do in these calls.
void Component::FixedUpdate() {
    wantsFixedUpdate_ = false;
    LeftToBase(*this, detail::UpdateCall::FixedUpdate);
}
void Component::Update() {
    wantsUpdate_ = false;
    LeftToBase(*this, detail::UpdateCall::Update);
}
void Component::LateUpdate() {
    wantsLateUpdate_ = false;
    LeftToBase(*this, detail::UpdateCall::LateUpdate);
}

void Component::TakeKnownCalls() {
    if (const std::uint8_t* left = CallsLeftToBase().Find(typeid(*this))) {
        const auto has = [&](detail::UpdateCall call) {
            return (*left & (1u << static_cast<unsigned>(call))) != 0;
        };
        wantsFixedUpdate_ = !has(detail::UpdateCall::FixedUpdate);
        wantsUpdate_ = !has(detail::UpdateCall::Update);
        wantsLateUpdate_ = !has(detail::UpdateCall::LateUpdate);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        log::Error(
            fmt::format("Routine not started: the component on \"{}\" is inactive or disabled", name()),
            object_);
        return {};
    }
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    engine().routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    engine().routines().StopAll(*this);
}

void Destroy(SceneObject& object, float delaySeconds) {
    Engine& engine = object.engine();
    engine.ScheduleDestroy({object.ref(), {}, engine.time().timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void Destroy(Component& component, float delaySeconds) {
    Engine& engine = component.engine();
    engine.ScheduleDestroy(
        {{}, Ref<Component>(component), engine.time().timeAsDouble() + std::max(0.0f, delaySeconds)});
}

}  // namespace engine
