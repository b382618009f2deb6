/*
 * Turns lists of scene references into requests to the scene queue, and reads such lists from a
 * settings asset. One helper serves the plain and the async variant by taking the queue's member
 * function as a parameter. Each scene becomes a request of its own, made in list order with empty
 * callbacks and bindings.
 */
#include "game/flow/SceneField.h"

#include <fmt/format.h>

#include "engine/resources/SettingsAsset.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/ScenePath.h"
#include "game/flow/SceneQueue.h"

namespace game {

std::vector<std::string> SceneFieldList::ToPathArray() const {
    std::vector<std::string> paths;
    paths.reserve(m_scenes.size());
    for (const SceneField& scene : m_scenes) {
        paths.push_back(scene.m_scenePath());
    }
    return paths;
}

namespace {
using Request = void (SceneQueue::*)(const std::string&, engine::LoadSceneMode, SceneCallback, CancelCallback,
                                     ExtraBindings, bool);

// For scenes A, B and C with firstSceneOpenSingle true and showLoadingScreen false, A is requested
// as Single without the screen, then B and C as Additive with it. A later Single load would
// replace the scenes just opened. An empty list makes no request.
void Open(const std::vector<SceneField>& scenes, SceneQueue& queue, Request request,
          bool firstSceneOpenSingle, bool showLoadingScreen) {
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (i == 0) {
            (queue.*request)(
                scenes[i].m_scenePath(),
                firstSceneOpenSingle ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive, {},
                {}, {}, showLoadingScreen);
        } else {
            (queue.*request)(scenes[i].m_scenePath(), engine::LoadSceneMode::Additive, {}, {}, {}, true);
        }
    }
}
}  // namespace

void SceneFieldList::OpenScenes(SceneQueue& queue, bool firstSceneOpenSingle, bool showLoadingScreen) const {
    Open(m_scenes, queue, &SceneQueue::LoadScene, firstSceneOpenSingle, showLoadingScreen);
}

void SceneFieldList::OpenScenesAsync(SceneQueue& queue, bool firstSceneOpenSingle,
                                     bool showLoadingScreen) const {
    Open(m_scenes, queue, &SceneQueue::LoadSceneAsync, firstSceneOpenSingle, showLoadingScreen);
}

SceneList SceneList::FromAsset(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    SceneList list;
    list.m_firstSceneOpenSingle = asset.Get<bool>("m_firstSceneOpenSingle", false);
    const auto paths = asset.Get<std::vector<std::string>>("m_scenes", {});
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // The index goes into the error's field name, so a bad third entry is reported as
        // m_scenes[2]. The throw discards the partly filled list.
        if (!IsValidScenePath(path)) {
            throw engine::AssetError(
                asset.file(), fmt::format("m_scenes[{}]", i),
                fmt::format("'{}' is not a scene path of the form \"Assets/<name>.orvane\"", path));
        }
        list.m_scenes.m_scenes.emplace_back(path);
    }
    return list;
}

}  // namespace game
