/*
 * Answers platform requests synchronously: each is logged, a responder or the default picks the
 * answer, and the callback gets it before the call returns.
 */
#include "engine/services/NativePlatform.h"

#include "engine/log/Log.h"

namespace engine {

void NativePlatform::ShowDialog(const Dialog& dialog, const std::function<void(int)>& onAnswer) {
    log::Info("ShowDialog: " + dialog.title + " ----- " + dialog.message);
    // An unset responder tests false, so the answer is 0 even when the dialog lists no actions.
    const int button = dialogResponder_ ? dialogResponder_(dialog) : 0;
    if (onAnswer) {
        onAnswer(button);
    }
}

void NativePlatform::RequestCameraPermission(const std::function<void(bool)>& onAnswer) {
    log::Info("RequestCameraPermission");
    const bool granted = permissionResponder_ ? permissionResponder_() : true;
    if (onAnswer) {
        onAnswer(granted);
    }
}

void NativePlatform::OpenSettings() {
    log::Info("NativeBindings.OpenSettings");
}

void NativePlatform::SetDialogResponder(DialogResponder responder) {
    dialogResponder_ = std::move(responder);
}

// Passing an empty function brings back the default of granting access.
void NativePlatform::SetPermissionResponder(PermissionResponder responder) {
    permissionResponder_ = std::move(responder);
}

}  // namespace engine
