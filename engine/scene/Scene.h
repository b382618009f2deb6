#pragma once

#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

class Engine;

// A set of scene objects that is loaded and unloaded together; owns its objects. Made by
// Engine::CreateScene, ended by Engine::UnloadScene.
class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Loaded again and again, as the objects it owns: in the object memory too.
    static void* operator new(std::size_t size) { return ObjectMemory().allocate(size, alignof(Scene)); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        ObjectMemory().deallocate(memory, size, alignof(Scene));
    }

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    Engine& engine() const { return engine_; }
    // False once unloading has begun.
    bool isLoaded() const { return loaded_; }
    // The engine's scene for objects that survive scene unloads (Engine::MarkPersistent).
    bool isPersistent() const { return persistent_; }

    // A new active object at the origin, under parent when given (and then in the parent's scene).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<SceneObject*> GetRootObjects() const;
    // Every object of the scene, in creation order.
    std::span<SceneObject* const> objects() const { return objects_; }

    // An active object by name, or by a path of names from a root object ("Canvas/Hud/Speed").
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    // Components of objects active in the hierarchy (all objects with includeInactive), in object
    // creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same, appended to `found`.
    template <class T>
    void FindObjectsOfType(bool includeInactive, std::vector<T*>& found) const;

private:
    friend class Engine;
    friend class SceneObject;
    friend class Transform;

    Scene(Engine& engine, std::string name, std::string path, bool persistent);
    SceneObject& Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject& object);

    Engine& engine_;
    std::string name_;
    std::string path_;
    // In the engine's object memory, as the objects themselves. Owned (deleted by Release's caller or
    // the destructor); plain pointers, so that taking one out of the middle is a memmove.
    std::pmr::vector<SceneObject*> objects_{&ObjectMemory()};
    std::pmr::vector<Transform*> roots_{&ObjectMemory()};
    std::size_t releaseHint_ = 0;  // where the last released object was
    bool loaded_ = true;
    bool persistent_ = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& object : objects_) {
        if (includeInactive || object->activeInHierarchy()) {
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    FindObjectsOfType(includeInactive, found);
    return found;
}

template <class T>
void Scene::FindObjectsOfType(bool includeInactive, std::vector<T*>& found) const {
    for (const auto& object : objects_) {
        if (includeInactive || object->activeInHierarchy()) {
            object->GetComponents(found);
        }
    }
}

}  // namespace engine
