#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "game/flow/SceneField.h"

namespace game {

class SceneQueue;

enum class OpenMode : std::int32_t {
    OpenManually = 0,  // only when OpenScenes is called
    OpenInAwake = 1,   // on creation
    OpenInStart = 2,   // before the first frame
};

// Opens a designer's list of scenes through the scene queue, always with the loading screen.
class MultipleSceneOpener : public engine::Component {
public:
    SceneList m_sceneList;
    OpenMode m_openMode = OpenMode::OpenManually;
    bool m_loadAsync = false;

    void Inject(engine::di::Container& container) override;
    void OpenScenes();

protected:
    void Awake() override;
    void Start() override;

private:
    SceneQueue* _queue = nullptr;
};

}  // namespace game
