/*
 * Keeps models and their merged meshes in two separate maps by resource path, each entry made on
 * its first request. Nothing here removes entries, and std::map does not move them, so the
 * returned references hold as long as this object lives.
 */
#include "content/world/WorldModels.h"

#include <array>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace content {

const engine::Model& WorldModels::Get(std::string_view resourcePath) {
    if (const auto found = models_.find(resourcePath); found != models_.end()) {
        return *found->second;
    }
    constexpr std::array<std::string_view, 0> kAsGiven{};
    std::unique_ptr<const engine::Model> model;
    if (const auto file = engine::Resources::Find(resourcePath, kAsGiven)) {
        model = std::make_unique<const engine::Model>(engine::LoadModelOrPlaceholder(*file));
    } else {
        engine::log::Error(std::string(resourcePath) + ": file not found in the data folder " +
                           engine::Resources::DataFolder().string() + "; showing a placeholder instead");
        model = std::make_unique<const engine::Model>(engine::PlaceholderModel(std::string(resourcePath)));
    }
    // A placeholder is stored under the requested path too, so a missing file is searched for and
    // logged only once.
    return *models_.emplace(std::string(resourcePath), std::move(model)).first->second;
}

engine::CombinedMeshes& WorldModels::Combined(std::string_view resourcePath) {
    if (const auto found = combined_.find(resourcePath); found != combined_.end()) {
        return found->second;
    }
    // The new entry starts empty, and the caller fills it through the returned reference.
    return combined_[std::string(resourcePath)];
}

}  // namespace content
