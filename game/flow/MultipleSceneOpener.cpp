/*
 * Hands a list of scenes to the scene queue from Awake, Start or an outside call, as the open mode
 * decides. Inject must run before that moment; without a queue the call logs an error and opens
 * nothing.
 */
#include "game/flow/MultipleSceneOpener.h"

#include "engine/di/Container.h"
#include "game/core/Log.h"
#include "game/flow/SceneQueue.h"

namespace game {

void MultipleSceneOpener::Inject(engine::di::Container& container) {
    _queue = &container.Resolve<SceneQueue>();
}

void MultipleSceneOpener::Awake() {
    if (m_openMode == OpenMode::OpenInAwake) {
        OpenScenes();
    }
}

void MultipleSceneOpener::Start() {
    if (m_openMode == OpenMode::OpenInStart) {
        OpenScenes();
    }
}

void MultipleSceneOpener::OpenScenes() {
    if (_queue == nullptr) {
        Log::Error(
            "MultipleSceneOpener on '" + gameObject().name() + "' has no scene queue; was it injected?",
            &gameObject());
        return;
    }
    // Both branches pass true for the loading screen; whether the first scene replaces the open
    // ones comes from the list.
    if (m_loadAsync) {
        m_sceneList.m_scenes.OpenScenesAsync(*_queue, m_sceneList.m_firstSceneOpenSingle, true);
    } else {
        m_sceneList.m_scenes.OpenScenes(*_queue, m_sceneList.m_firstSceneOpenSingle, true);
    }
}

}  // namespace game
