/*
 * Switches the warning panel from two sides: a failure message shows it, and a check in each
 * LateUpdate hides it once nothing is pending.
 */
#include "game/ui/SaveWarningView.h"

#include <string>

#include "engine/prefs/DevicePreferences.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Log.h"
#include "game/progress/GameSettings.h"

namespace game {

namespace {

// Both conditions are needed: pending changes alone may just await their first save, and a failure
// count above zero alone may belong to changes written since.
bool UnsavedAfterAFailure() {
    const engine::PreferenceStore& store = engine::DevicePreferences();
    return store.failedFlushCount() > 0 && store.HasPendingChanges();
}

}  // namespace

void SaveWarningView::Awake() {
    _onSaveFailed =
        GameSettings::m_Instance().m_onSaveFailed.SubscribeScoped({this, &SaveWarningView::OnSaveFailed});
    Show(UnsavedAfterAFailure());
}

void SaveWarningView::OnSaveFailed(int failedSaves) {
    Log::Info("SaveWarningView.OnSaveFailed: " + std::to_string(failedSaves) + " failed saves");
    Show(true);
}

void SaveWarningView::LateUpdate() {
    if (_shown && !engine::DevicePreferences().HasPendingChanges()) {
        Log::Info("SaveWarningView: progress saved again");
        Show(false);
    }
}

// SetActive is called only when the panel's state differs.
void SaveWarningView::Show(bool shown) {
    _shown = shown;
    if (engine::SceneObject* panel = m_panel.get(); panel != nullptr && panel->activeSelf() != shown) {
        panel->SetActive(shown);
    }
}

}  // namespace game
