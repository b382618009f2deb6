#include "engine/scene/Component.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

Engine& Component::engine() const { return object_->engine(); }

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
void Component::FixedUpdate() { wantsFixedUpdate_ = false; }
void Component::Update() { wantsUpdate_ = false; }
void Component::LateUpdate() { wantsLateUpdate_ = false; }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        log::Error(fmt::format("Routine not started: the component on \"{}\" is inactive or disabled", name()),
                   object_);
        return {};
    }
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    engine().routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { engine().routines().StopAll(*this); }

void Destroy(SceneObject& object, float delaySeconds) {
    Engine& engine = object.engine();
    engine.ScheduleDestroy({object.ref(), {}, engine.time().timeAsDouble() + std::max(0.0f, delaySeconds)});
}

void Destroy(Component& component, float delaySeconds) {
    Engine& engine = component.engine();
    engine.ScheduleDestroy({{}, Ref<Component>(component), engine.time().timeAsDouble() + std::max(0.0f, delaySeconds)});
}

}  // namespace engine
