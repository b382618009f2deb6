#include "game/ui/SaveWarningView.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/scene/Engine.h"
#include "game/progress/GameSettings.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// The warning follows the store: up when a save is said to have failed, and until the changes that
// failed are on the disk.
class SaveWarningViewTest : public ::testing::Test {
protected:
    SaveWarningViewTest() {
        engine::SetDevicePreferencesPath(dir_ / "prefs.sqlite");
        engine::Scene& scene = engine_.CreateScene("Race");
        engine::SceneObject& root = scene.CreateObject("SaveWarning");
        panel_ = &scene.CreateObject("SaveWarningPanel", &root.transform());
        panel_->SetActive(false);
        engine::Engine::AwakeBatch batch(engine_);
        view_ = &root.AddComponent<SaveWarningView>();
        view_->m_panel = panel_->ref();
    }
    ~SaveWarningViewTest() override { engine::SetDevicePreferencesPath({}); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(1.0f / 60.0f);
        }
    }

    engine::testing::TempDir dir_;
    engine::CaptureLogSink log_;
    engine::Engine engine_;
    engine::SceneObject* panel_ = nullptr;
    SaveWarningView* view_ = nullptr;
};

TEST_F(SaveWarningViewTest, AFailedSaveIsShownUntilTheProgressIsOnTheDisk) {
    Frames(2);
    EXPECT_FALSE(panel_->activeSelf()) << "nothing failed";
    // A change the failed save could not write stays pending in the store.
    engine::DevicePreferences().SetInt("GameSettings#goldCount", 40);
    GameSettings::m_Instance().m_onSaveFailed.Say(1);
    EXPECT_TRUE(panel_->activeSelf());
    Frames(30);
    EXPECT_TRUE(panel_->activeSelf()) << "still not saved";
    EXPECT_TRUE(view_->m_isShown());
    ASSERT_TRUE(engine::DevicePreferences().Flush());
    Frames(1);
    EXPECT_FALSE(panel_->activeSelf()) << "saved at the next try";
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "SaveWarningView.OnSaveFailed"), 1);
}

}  // namespace
}  // namespace game
