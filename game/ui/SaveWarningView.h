#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class SceneObject;
}

namespace game {

// The player's warning that progress is at risk: shown when a save of the device store has failed
// (GameSettings::m_onSaveFailed), and for as long as the store still holds changes that are not on
// the disk; hidden once a later save has written them. A scene that starts while such changes wait
// shows it from its first frame. The component stays on an object that is always active and
// switches m_panel.
class SaveWarningView : public engine::Component {
public:
    // --- designer-set ---
    engine::Ref<engine::SceneObject> m_panel;

    bool m_isShown() const { return _shown; }
    void OnSaveFailed(int failedSaves);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Show(bool shown);

    Subscription _onSaveFailed;
    bool _shown = false;
};

}  // namespace game
