/*
 * Checks the frame-time display and the calls that stand in for native dialogs, permissions and
 * settings. The display reads a clock that the test moves by hand, so its mean, minimum and
 * maximum can be compared as exact text. The dialog tests use the shared device and the captured
 * log, and rely on answers arriving before the call returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "engine/ui/Text.h"
#include "game/debug/FPSDisplay.h"
#include "game/debug/NativeAlert.h"

namespace game {
namespace {

using namespace std::chrono_literals;

// Fixed steps whose wall-clock intervals come from a script.
class FPSDisplayTest : public ::testing::Test {
protected:
    engine::Text& Make() {
        auto& object = engine.CreateScene("Debug").CreateObject("Fps");
        auto& text = object.AddComponent<engine::Text>();
        // The display sits on the same object as the text it writes. Its clock reads the fixture's
        // `now`, so time passes for it just when Step says so.
        object.AddComponent<FPSDisplay>([this] { return now; });
        return text;
    }
    // One frame of exactly one fixed step, `interval` after the previous one.
    void Step(std::chrono::milliseconds interval) {
        // The clock moves first, because the display reads it during the step.
        now += interval;
        engine.Step(engine.time().fixedDeltaTime());
    }
    engine::Engine engine;
    // Starts at zero, so the first step already gives an interval: after Step(16ms) the display
    // shows 16.0.
    std::chrono::steady_clock::time_point now{};
};

TEST_F(FPSDisplayTest, ShowsMeanRateMinimumAndMaximum) {
    auto& text = Make();
    for (auto interval : {16ms, 17ms, 16ms, 17ms}) {
        Step(interval);
    }
    // The mean is (16 + 17 + 16 + 17) / 4 = 16.5 ms, and 1000 / 16.5 = 60.6 rounds to 61.
    EXPECT_EQ(text.text(), "16.5 ms (61 fps) \nfrom 16.0 \nto 17.0");
}

TEST_F(FPSDisplayTest, ATextDestroyedBeforeTheDisplayIsNeverWrittenAgain) {
    engine::Text& text = Make();
    Step(16ms);
    engine::Destroy(text);
    Step(16ms);  // the text goes at the end of this frame
    // The display steps on; under the sanitizers a write through a stale pointer is a use after free.
    auto& other = engine.CreateScene("Other").CreateObject("Label").AddComponent<engine::Text>("kept");
    for (int i = 0; i < 3; ++i) {
        Step(16ms);
    }
    EXPECT_EQ(other.text(), "kept");
}

TEST_F(FPSDisplayTest, OnlyTheLastSixtyIntervalsCount) {
    auto& text = Make();
    // The oldest of 61 intervals, so it must have dropped out by the end. If it still counted, the
    // maximum would read 100.0 and the mean 1300 / 61 = 21.3.
    Step(100ms);
    for (int i = 0; i < 60; ++i) {
        Step(20ms);
    }
    EXPECT_EQ(text.text(), "20.0 ms (50 fps) \nfrom 20.0 \nto 20.0");
}

TEST_F(FPSDisplayTest, HalvesRoundAwayFromZero) {
    auto& text = Make();
    Step(16ms);  // 62.5 fps
    // Rounding halves to the even neighbour, as printf-style formatting usually does, would give
    // 62 here.
    EXPECT_EQ(text.text(), "16.0 ms (63 fps) \nfrom 16.0 \nto 16.0");
}

class NativeDialogTest : public ::testing::Test {
protected:
    // The device is shared between tests, so a responder set by one of them must not answer the
    // dialogs of the next.
    void TearDown() override { engine::ResetDevice(); }
    engine::CaptureLogSink log_;
};

TEST_F(NativeDialogTest, AlertIsLoggedTwiceAndAnsweredBeforeItReturns) {
    std::vector<int> answers;
    NativeAlert::ShowDialog(
        "Title", "Body", [&](int button) { answers.push_back(button); }, "OK", "Cancel");
    // With no responder set, the first button is the answer.
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "ShowDialog: Title ----- Body"), 2);

    log_.Clear();
    NativeAlert::ShowNativeAlert("Hi", "There");
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "ShowDialog: Hi ----- There"), 2);
}

TEST_F(NativeDialogTest, TheAnswerGoesToThePendingCallbackOnce) {
    // Picks the last button: three labels give 3 - 1 = 2.
    engine::Device().native.SetDialogResponder(
        [](const engine::NativePlatform::Dialog& d) { return static_cast<int>(d.actions.size()) - 1; });
    std::vector<int> answers;
    NativeAlert::ShowDialog(
        "Pick", "One", [&](int b) { answers.push_back(b); }, "A", "B", "C");
    // If the callback were still held, this call would append a 1 to the answers.
    NativeAlert::OnCompletionCallback(1);  // nobody waits any more
    EXPECT_EQ(answers, std::vector<int>{2});
}

TEST_F(NativeDialogTest, CameraPermissionIsGrantedBeforeTheRequestReturns) {
    std::vector<bool> answers;
    CameraPermissionHelper::RequestCameraPermission([&](bool access) { answers.push_back(access); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "RequestCameraPermission"), 2);
}

TEST_F(NativeDialogTest, SettingsPageIsAbsentAndOpeningItOnlyLogs) {
    EXPECT_FALSE(NativeBindings::GetSettingsURL().has_value());
    NativeBindings::OpenSettings();
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "NativeBindings.OpenSettings"), 1);
}

}  // namespace
}  // namespace game
