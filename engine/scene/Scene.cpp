/*
 * Keeps one scene's objects in a flat list of owning plain pointers, beside a list of the
 * transforms that are roots. CreateObject builds an object, hands it to Adopt for ownership, then
 * links its transform under the parent or among the roots; Release takes an object out of the list
 * and passes ownership back. Plain names and tags are looked up in the flat list, paths from the
 * roots down, and these lookups skip objects that are inactive in the hierarchy.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, std::string path, bool persistent)
    : engine_(engine), name_(std::move(name)), path_(std::move(path)), persistent_(persistent) {}

Scene::~Scene() {
    for (SceneObject* object : objects_) {
        delete object;
    }
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    // The parent's scene wins over the one this is called on, so a tree never starts out split
    // between two scenes.
    Scene& home = parent ? parent->gameObject().scene() : *this;
    SceneObject& object =
        home.Adopt(std::unique_ptr<SceneObject>(new SceneObject(home, std::move(name), parent)));
    (parent ? parent->children_ : home.roots_).push_back(&object.transform());
    return object;
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(object.get());
    // Ownership is let go only after push_back has succeeded; if that throws, the unique_ptr still
    // deletes the object.
    return *object.release();
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& object) {
    // A subtree is freed children first and its objects were made one after another, so the next one
    // to go lies next to where the last one went: look outward from there.
    const std::size_t count = objects_.size();
    const std::size_t hint = std::min(releaseHint_, count);
    std::size_t at = count;
    // Each step tries one index at or above the hint and one below. After a release at 6, the hint
    // is 6: step 0 tries 6 (formerly 7), then 5, step 1 tries 7, then 4. The loop ends when both
    // sides have run out.
    for (std::size_t step = 0; at == count && (hint + step < count || step < hint); ++step) {
        if (hint + step < count && objects_[hint + step] == &object) {
            at = hint + step;
        } else if (step < hint && objects_[hint - step - 1] == &object) {
            at = hint - step - 1;
        }
    }
    if (at == count) {
        return nullptr;
    }
    std::unique_ptr<SceneObject> released(objects_[at]);
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(at));
    releaseHint_ = at;
    return released;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (Transform* root : roots_) {
        roots.push_back(&root->gameObject());
    }
    return roots;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.starts_with('/')) {
        nameOrPath.remove_prefix(1);
    }
    const std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        const auto found = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) {
            return o->activeInHierarchy() && o->name() == nameOrPath;
        });
        return found == objects_.end() ? nullptr : *found;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    // For "Canvas/Hud/Speed" the root name is "Canvas" and the rest "Hud/Speed". Roots may share a
    // name, so a failed match goes on to the next root.
    for (Transform* root : roots_) {
        if (root->name() == rootName) {
            if (Transform* node = root->Find(nameOrPath.substr(slash + 1));
                node && node->gameObject().activeInHierarchy()) {
                return &node->gameObject();
            }
        }
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    const auto found = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) {
        return o->activeInHierarchy() && o->CompareTag(tag);
    });
    return found == objects_.end() ? nullptr : *found;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy() && object->CompareTag(tag)) {
            found.push_back(object);
        }
    }
    return found;
}

}  // namespace engine
