#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class SceneQueue;

// A designer's reference to one scene, by its "Assets/<name>.orvane" path.
class SceneField {
public:
    SceneField() = default;
    explicit SceneField(std::string scenePath) : _scenePath(std::move(scenePath)) {}

    const std::string& m_scenePath() const { return _scenePath; }
    operator const std::string&() const { return _scenePath; }

private:
    std::string _scenePath;
};

// A designer's list of scenes, opened through the scene queue.
struct SceneFieldList {
    std::vector<SceneField> m_scenes;

    std::vector<std::string> ToPathArray() const;
    // The first scene single or additive with showLoadingScreen; the others additively, always with
    // the loading screen.
    void OpenScenes(SceneQueue& queue, bool firstSceneOpenSingle, bool showLoadingScreen) const;
    // The same with background loads.
    void OpenScenesAsync(SceneQueue& queue, bool firstSceneOpenSingle, bool showLoadingScreen) const;
};

// A designer settings asset: scenes to open together, and whether the first replaces the open ones.
struct SceneList {
    bool m_firstSceneOpenSingle = false;
    SceneFieldList m_scenes;

    std::vector<std::string> m_paths() const { return m_scenes.ToPathArray(); }

    // Reads "m_firstSceneOpenSingle" (default false) and "m_scenes", an array of scene paths, from the
    // settings asset at `assetPath`. Throws engine::AssetError naming the file and the field of a
    // missing asset, a wrong type or a path not of the form "Assets/<name>.orvane".
    static SceneList FromAsset(std::string_view assetPath);
};

}  // namespace game
