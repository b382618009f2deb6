#pragma once

#include <functional>
#include <optional>
#include <string>

namespace game {

// A modal alert of the operating system with up to three buttons. One answer is pending at a time:
// a second dialog before the first is answered replaces its callback.
class NativeAlert {
public:
    NativeAlert() = delete;

    static void ShowNativeAlert(const std::string& title, const std::string& message);
    static void ShowDialog(const std::string& title, const std::string& msg,
                           std::function<void(int)> onCompletion = {}, const std::string& actionFirst = {},
                           const std::string& actionSecond = {}, const std::string& actionThird = {});
    // The platform's answer: the index of the pressed button.
    static void OnCompletionCallback(int buttonId);

private:
    static inline std::function<void(int)> _Callback;
};

// The camera permission request; one answer pending at a time, as with NativeAlert.
class CameraPermissionHelper {
public:
    CameraPermissionHelper() = delete;

    static void RequestCameraPermission(std::function<void(bool)> onCompletion);
    static void OnCompletionCallback(bool access);

private:
    static inline std::function<void(bool)> _Callback;
};

// The app's page in the system settings.
class NativeBindings {
public:
    NativeBindings() = delete;

    // Absent where the platform has no such page.
    static std::optional<std::string> GetSettingsURL() { return GetSettingsURL_internal(); }
    static void OpenSettings() { OpenSettings_internal(); }

private:
    static std::optional<std::string> GetSettingsURL_internal();
    static void OpenSettings_internal();
};

}  // namespace game
