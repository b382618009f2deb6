/*
 * Sends a load request for one scene to the scene queue, from Awake, Start or an outside call.
 * Inject must come first, as a call without a queue is logged and dropped.
 */
#include "game/flow/SceneOpener.h"

#include "engine/di/Container.h"
#include "game/core/Log.h"
#include "game/flow/SceneQueue.h"

namespace game {

void SceneOpener::Inject(engine::di::Container& container) {
    _sceneQueue = &container.Resolve<SceneQueue>();
}

void SceneOpener::Awake() {
    if (m_onAwake) {
        OpenScene();
    }
}

void SceneOpener::Start() {
    if (m_onStartUp && !m_onAwake) {
        OpenScene();
    }
}

void SceneOpener::OpenScene() {
    if (_sceneQueue == nullptr) {
        Log::Error("SceneOpener on '" + gameObject().name() + "' has no scene queue; was it injected?",
                   &gameObject());
        return;
    }
    const std::string& path = m_scene.m_scenePath();
    // Only additive requests are checked; a Single one is sent even when the scene is already
    // open.
    if (m_mode == engine::LoadSceneMode::Additive && _sceneQueue->IsSceneLoadedOrLoading(path)) {
        return;
    }
    if (m_loadAsync) {
        _sceneQueue->LoadSceneAsync(path, m_mode, {}, {}, {}, m_showLoadingScreen);
    } else {
        _sceneQueue->LoadScene(path, m_mode, {}, {}, {}, m_showLoadingScreen);
    }
}

}  // namespace game
