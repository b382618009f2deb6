#pragma once

#include <string>
#include <string_view>

#include "engine/scene/SceneManager.h"

namespace game {

// Scenes are named by "Assets/<name>.orvane" paths.
inline bool IsValidScenePath(std::string_view path) {
    return path.starts_with("Assets/") && path.ends_with(".orvane");
}

// A bare name gets the prefix and the extension; a name that starts with "Assets/" is kept as it is.
inline std::string ToScenePath(const std::string& sceneName) {
    return sceneName.starts_with("Assets/") ? sceneName : engine::SceneManager::ScenePath(sceneName);
}

}  // namespace game
