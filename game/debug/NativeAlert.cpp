/*
 * Passes dialog, camera permission and settings requests to the device's native layer. A dialog or
 * permission request stores its callback first and hands the native side a static completion
 * function. When the answer arrives, that function takes the stored callback out and runs it, so
 * each callback runs at most once.
 */
#include "game/debug/NativeAlert.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/services/Device.h"

namespace game {

void NativeAlert::ShowNativeAlert(const std::string& title, const std::string& message) {
    ShowDialog(title, message);
}

void NativeAlert::ShowDialog(const std::string& title, const std::string& msg, std::function<void(int)> onCompletion,
                             const std::string& actionFirst, const std::string& actionSecond,
                             const std::string& actionThird) {
    engine::log::Info("ShowDialog: " + title + " ----- " + msg);
    // Stored before the native call, so an answer that arrives during that call already finds it.
    _Callback = std::move(onCompletion);
    engine::NativePlatform::Dialog dialog{title, msg, {}};
    for (const std::string* action : {&actionFirst, &actionSecond, &actionThird}) {
        // Empty labels are left out and the rest keep their order: "Yes", "" and "Later" give two
        // actions, Yes and Later.
        if (!action->empty()) {
            dialog.actions.push_back(*action);
        }
    }
    engine::Device().native.ShowDialog(dialog, &NativeAlert::OnCompletionCallback);
}

void NativeAlert::OnCompletionCallback(int buttonId) {
    // Cleared before the call, so the callback may open the next dialog.
    if (auto callback = std::exchange(_Callback, {})) {
        callback(buttonId);
    }
}

void CameraPermissionHelper::RequestCameraPermission(std::function<void(bool)> onCompletion) {
    engine::log::Info("RequestCameraPermission");
    _Callback = std::move(onCompletion);
    engine::Device().native.RequestCameraPermission(&CameraPermissionHelper::OnCompletionCallback);
}

void CameraPermissionHelper::OnCompletionCallback(bool access) {
    // The exchange leaves the slot empty, so a repeated answer does nothing and a new request made
    // inside the callback is kept.
    if (auto callback = std::exchange(_Callback, {})) {
        callback(access);
    }
}

std::optional<std::string> NativeBindings::GetSettingsURL_internal() { return engine::Device().native.SettingsUrl(); }

void NativeBindings::OpenSettings_internal() { engine::Device().native.OpenSettings(); }

}  // namespace game
