// The container's side of scenes: injecting components and building objects with injection.
#include "engine/di/Container.h"

#include <fmt/format.h>

#include <typeinfo>
#include <utility>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace engine::di {

void Container::Inject(Component& component) {
    // A missing service is reported as asked for by this component (nested injections restore it).
    const Component*& injecting = Root().injecting_;
    struct Restore {
        const Component*& injecting;
        const Component* outer;
        ~Restore() { injecting = outer; }
    } restore{injecting, std::exchange(injecting, &component)};
    component.Inject(*this);
}

std::string Container::InjectingText(const Component& component) {
    return fmt::format("{} on '{}'", TypeName(typeid(component)), component.gameObject().name());
}

void Container::InjectObject(SceneObject& object, bool includeInactive) {
    const auto lease = Root().injectionScratch_->Borrow();
    object.GetComponentsInChildren<Component>(includeInactive, *lease);
    for (Component* component : *lease) {
        Inject(*component);
    }
}

void Container::InjectScene(Scene& scene) {
    // Collected first: an Inject hook may create objects, which would move the scene's storage.
    const auto lease = Root().injectionScratch_->Borrow();
    std::vector<Component*>& components = *lease;
    for (const auto& object : scene.objects()) {
        for (const auto& component : object->components()) {
            components.push_back(component.get());
        }
    }
    for (Component* component : components) {
        Inject(*component);
    }
}

SceneObject& Container::Instantiate(const Template& original, Scene& scene, Transform* parent) {
    return engine::Instantiate(original, scene, parent, [this](SceneObject& root) { InjectObject(root); });
}

SceneObject& Container::Instantiate(const Template& original, Scene& scene, Vector3 position,
                                    Quaternion rotation, Transform* parent) {
    return engine::Instantiate(original, scene, position, rotation, parent,
                               [this](SceneObject& root) { InjectObject(root); });
}

void Container::AddInjected(SceneObject& object, const std::function<Component&()>& add) {
    Engine::AwakeBatch batch(object.engine());
    Inject(add());
}

}  // namespace engine::di
