#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/SceneField.h"

namespace game {

class SceneQueue;

// Opens one scene through the scene queue: on creation, before its first frame, or when asked. An
// additive opener leaves a scene that is open or on its way alone.
class SceneOpener : public engine::Component {
public:
    SceneField m_scene;
    engine::LoadSceneMode m_mode = engine::LoadSceneMode::Single;
    bool m_onAwake = false;
    bool m_onStartUp = false;  // ignored when m_onAwake is set
    bool m_showLoadingScreen = true;
    bool m_loadAsync = false;

    void Inject(engine::di::Container& container) override;
    void OpenScene();

protected:
    void Awake() override;
    void Start() override;

private:
    SceneQueue* _sceneQueue = nullptr;
};

}  // namespace game
