/*
 * Builds screens from JSON layouts and finds elements in the built result. LoadLayout goes through
 * a cache of parsed templates and instantiates a new screen from the cached one at each call,
 * while ParseLayout parses its text every time. Failures to find or read a file also become
 * templates, so both paths end in the same Instantiate call.
 */
#include "engine/ui/LayoutLoader.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/resources/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutTemplate.h"
#include "engine/util/StreamBytes.h"

namespace engine {

namespace {

// Checks a child, then everything below it, before moving to the next sibling. A match deep under
// the first child therefore wins over a direct second child of the same name.
SceneObject* FindBelow(Transform& node, std::string_view name) {
    for (int i = 0; i < node.childCount(); ++i) {
        Transform& child = node.GetChild(i);
        if (child.name() == name) {
            return &child.gameObject();
        }
        if (SceneObject* found = FindBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

std::string StemOf(std::string_view file) {
    return std::filesystem::path(file).stem().string();
}

LayoutTemplate Read(std::string_view resourcePath) {
    static constexpr std::array<std::string_view, 1> kJson = {".json"};
    // A missing file keeps the resource path's name, as the file's stem would be.
    std::string name = StemOf(resourcePath);
    const auto found = Resources::Find(resourcePath, kJson);
    if (!found) {
        std::string file = (Resources::DataFolder() / resourcePath).string() + ".json";
        return LayoutTemplate::Unreadable(
            AssetError(std::move(file), "", "missing layout file; showing an empty canvas"), std::move(name));
    }
    std::ifstream in(*found, std::ios::binary);
    std::string text;
    // An unreadable file yields a template carrying the error, which ReadOnce caches like a good
    // one; it is not tried again until the resource generation changes.
    if (!ReadAll(in, text)) {
        return LayoutTemplate::Unreadable(
            AssetError(found->string(), "", "cannot be read; showing an empty canvas"), std::move(name));
    }
    return LayoutTemplate::Parse(text, found->string(), std::move(name));
}

// Screens are built again with every scene load; their files are read and resolved once per data
// folder.
const LayoutTemplate& ReadOnce(std::string_view resourcePath) {
    struct Cache {
        std::uint64_t generation = 0;
        std::map<std::string, LayoutTemplate, std::less<>> layouts;
    };
    static Cache cache;
    // A changed generation drops all templates, so references returned earlier must not be kept
    // across calls. LoadLayout uses its reference at once.
    if (const std::uint64_t generation = Resources::generation(); generation != cache.generation) {
        cache.layouts.clear();
        cache.generation = generation;
    }
    if (const auto known = cache.layouts.find(resourcePath); known != cache.layouts.end()) {
        return known->second;
    }
    // Adding entries to a map does not move existing ones, so the returned reference survives
    // later insertions.
    return cache.layouts.emplace(std::string(resourcePath), Read(resourcePath)).first->second;
}

}  // namespace

const std::string& LoadedLayout::file() const {
    // A static empty string gives the returned reference something lasting to point to when no
    // path is set.
    static const std::string none;
    return filePath ? *filePath : none;
}

SceneObject* LoadedLayout::Find(std::string_view name) const {
    SceneObject* object = root.get();
    if (object == nullptr) {
        return nullptr;
    }
    // A slash selects lookup by path from the root; a plain name is searched at every depth. The
    // root itself is not matched by the plain search.
    if (name.find('/') != std::string_view::npos) {
        Transform* found = object->transform().Find(name);
        return found != nullptr ? &found->gameObject() : nullptr;
    }
    return FindBelow(object->transform(), name);
}

LoadedLayout ParseLayout(Scene& scene, std::string_view text, std::string file, UiSystem& ui,
                         const TextKeyLookup* keys, Transform* parent) {
    // The stem must be taken before file is moved into Parse.
    std::string name = StemOf(file);
    return LayoutTemplate::Parse(text, std::move(file), std::move(name)).Instantiate(scene, ui, keys, parent);
}

LoadedLayout LoadLayout(Scene& scene, std::string_view resourcePath, UiSystem& ui, const TextKeyLookup* keys,
                        Transform* parent) {
    return ReadOnce(resourcePath).Instantiate(scene, ui, keys, parent);
}

}  // namespace engine
