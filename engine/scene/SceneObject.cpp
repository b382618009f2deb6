/*
 * Ties a scene object to its scene and engine: construction links it to a parent, activation
 * changes go to the engine, and components are filled in before the engine hears of them.
 */
#include "engine/scene/SceneObject.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, Transform* parent)
    : name_(std::move(name)), scene_(&scene), transform_(*this) {
    // Only the upward link is set here; the parent's children_ list is not touched.
    transform_.parent_ = parent;
    activeInHierarchy_ = parent == nullptr || parent->gameObject().activeInHierarchy_;
}

SceneObject::~SceneObject() = default;

Engine& SceneObject::engine() const {
    return scene_->engine();
}

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) {
        return;
    }
    activeSelf_ = value;
    engine().PropagateActivation(*this);
}

void SceneObject::layer(int value) {
    if (value < 0 || value >= LayerMask::kLayerCount) {
        throw std::out_of_range(
            fmt::format("layer {} of \"{}\" is outside 0 ... {}", value, name_, LayerMask::kLayerCount - 1));
    }
    layer_ = value;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, int executionOrder) {
    Component& attached = *component;
    // These fields are set before ComponentAdded because Awake may follow at once on an active
    // object. The reference stays good after the push_back, which moves the pointer and not the
    // component.
    attached.object_ = this;
    attached.time_ = &engine().time();
    attached.executionOrder_ = executionOrder;
    attached.TakeKnownCalls();
    components_.push_back(std::move(component));
    engine().ComponentAdded(attached);
    return attached;
}

std::string SceneObjectNameForLog(const SceneObject* object) {
    return object ? object->name() : std::string();
}

}  // namespace engine
