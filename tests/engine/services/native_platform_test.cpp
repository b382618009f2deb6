#include "engine/services/NativePlatform.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"

namespace engine {
namespace {

TEST(NativePlatform, DialogsAreLoggedAndAnsweredBeforeTheCallReturns) {
    CaptureLogSink log;
    NativePlatform native;
    // Starts empty, so a callback that never ran can't pass for button 0.
    std::optional<int> answer;
    native.ShowDialog({"Title", "Message", {"Yes", "No"}}, [&](int button) { answer = button; });
    // Without a responder the first button is chosen.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"ShowDialog: Title ----- Message"});

    std::vector<std::string> seenActions;
    native.SetDialogResponder([&](const NativePlatform::Dialog& dialog) {
        seenActions = dialog.actions;
        return 2;
    });
    native.ShowDialog({"T", "M", {"a", "b", "c"}}, [&](int button) { answer = button; });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(seenActions, (std::vector<std::string>{"a", "b", "c"}));
    // The responder is still set and returns 2; neither the missing callback nor the empty button
    // list may break the call.
    native.ShowDialog({"No", "callback", {}}, nullptr);  // answered into the void
}

TEST(NativePlatform, CameraPermissionIsGrantedUnlessTheResponderSaysNo) {
    CaptureLogSink log;
    NativePlatform native;
    std::optional<bool> granted;
    native.RequestCameraPermission([&](bool access) { granted = access; });
    EXPECT_EQ(granted, true);
    native.SetPermissionResponder([] { return false; });
    native.RequestCameraPermission([&](bool access) { granted = access; });
    EXPECT_EQ(granted, false);
    // Requests are logged whether access is granted or refused.
    EXPECT_EQ(log.Count(LogLevel::Info, "RequestCameraPermission"), 2);
}

TEST(NativePlatform, ThereIsNoSettingsPage) {
    CaptureLogSink log;
    NativePlatform native;
    EXPECT_EQ(native.SettingsUrl(), std::nullopt);
    native.OpenSettings();
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"NativeBindings.OpenSettings"});
}

}  // namespace
}  // namespace engine
