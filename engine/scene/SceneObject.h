#pragma once

#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentCast.h"
#include "engine/scene/ExecutionOrder.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

class Engine;
class Scene;

// A thing in a scene: a name, an active flag, a render layer, a tag, its position node and its
// components. Created by Scene::CreateObject and owned by its scene; hold a Ref<SceneObject> to
// keep track of it, destroy it with Destroy(object).
class SceneObject final : public Object {
public:
    ~SceneObject();

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

    // Activating or deactivating cascades to the children (see Component for the calls).
    void SetActive(bool value);
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }

    // The render layer, 0 ... 31 (see LayerMask). Throws std::out_of_range.
    int layer() const { return layer_; }
    void layer(int value);
    // "Untagged" unless set.
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag_ == value; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    Ref<SceneObject> ref() { return Ref<SceneObject>(*this); }
    // True while it is being destroyed (during the OnDisable and OnDestroy calls that precede it).
    bool destroying() const { return destroying_; }

    // Adds a component built from the arguments. On an active object it gets Awake and OnEnable at
    // once (or when the surrounding Engine::AwakeBatch closes), and Start before its first update.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    // The first component of type T (or derived from it), nullptr when there is none; disabled
    // components are found too.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The same, appended to `found`.
    template <class T>
    void GetComponents(std::vector<T*>& found) const;
    // This object and its descendants in pre-order; objects inactive in the hierarchy are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, appended to `found`.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& found) const;
    // This object, then its parent, and so on up; objects inactive in the hierarchy are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Every component, in the order added.
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;

    SceneObject(Scene& scene, std::string name, Transform* parent);
    Component& Attach(std::unique_ptr<Component> component, int executionOrder);

    template <class T, class F>
    bool VisitChildren(bool includeInactive, F&& visit) const;

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_;
    Transform transform_;
    std::pmr::vector<std::unique_ptr<Component>> components_{&ObjectMemory()};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // as last told to the components
    bool destroying_ = false;
};

// Looks up a SceneObject's name for log entries.
std::string SceneObjectNameForLog(const SceneObject* object);

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes component types");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), ExecutionOrderOf<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& component : components_) {
        if (auto* found = ComponentCast<T>(component.get())) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    GetComponents(found);
    return found;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& found) const {
    for (const auto& component : components_) {
        if (auto* match = ComponentCast<T>(component.get())) {
            found.push_back(match);
        }
    }
}

// Calls visit(T&) for the components of this subtree until it returns true; tells whether it did.
template <class T, class F>
bool SceneObject::VisitChildren(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) {
        return false;
    }
    for (const auto& component : components_) {
        if (auto* match = ComponentCast<T>(component.get()); match && visit(*match)) {
            return true;
        }
    }
    for (const Transform* child : transform_.children_) {
        if (child->object_.VisitChildren<T>(includeInactive, visit)) {
            return true;
        }
    }
    return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitChildren<T>(includeInactive, [&](T& match) {
        found = &match;
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    GetComponentsInChildren(includeInactive, found);
    return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(bool includeInactive, std::vector<T*>& found) const {
    VisitChildren<T>(includeInactive, [&](T& match) {
        found.push_back(&match);
        return false;
    });
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* node = &transform_; node != nullptr; node = node->parent()) {
        const SceneObject& object = node->gameObject();
        if (includeInactive || object.activeInHierarchy_) {
            if (T* found = object.GetComponent<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return object_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return object_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
