#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The operating system's modal alert, camera permission and app settings page. The desktop has none
// of them natively, so it behaves like the phone build's stand-ins: every request is logged and
// answered at once, before the call returns. What the answer is comes from a responder, which tests
// and headless runs may replace; by default an alert is answered with its first button (0) and the
// camera permission is granted.
class NativePlatform {
public:
    struct Dialog {
        std::string title;
        std::string message;
        std::vector<std::string> actions;  // button labels, at most three; may be empty
    };
    using DialogResponder = std::function<int(const Dialog&)>;
    using PermissionResponder = std::function<bool()>;

    // Logs "ShowDialog: <title> ----- <message>" and calls onAnswer (when given) with the pressed
    // button's index.
    void ShowDialog(const Dialog& dialog, const std::function<void(int)>& onAnswer);
    // Logs "RequestCameraPermission" and calls onAnswer with whether access was granted.
    void RequestCameraPermission(const std::function<void(bool)>& onAnswer);
    // The address of the app's page in the system settings; there is none here.
    std::optional<std::string> SettingsUrl() const { return std::nullopt; }
    // Logs "NativeBindings.OpenSettings"; there is no page to open.
    void OpenSettings();

    void SetDialogResponder(DialogResponder responder);
    void SetPermissionResponder(PermissionResponder responder);

private:
    DialogResponder dialogResponder_;
    PermissionResponder permissionResponder_;
};

}  // namespace engine
