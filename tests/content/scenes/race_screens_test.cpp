// The race scene's screens as a player works them by clicking buttons by name, headless.
#include "content/scenes/RaceScreens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/Device.h"
#include "engine/ui/Text.h"
#include "game/progress/GameSettings.h"
#include "game/ui/BoxView.h"
#include "game/ui/GarageMenuView.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

class RaceScreensTest : public ::testing::Test {
protected:
    // A profile of the car level and gold given, the race scene loaded on it.
    void Open(int speed, int nitro, int engine, int gold) {
        {
            engine::PreferenceStore store(dir / "prefs.sqlite");
            store.SetInt("GameSettings#accelerationUpgradesCount", speed);
            store.SetInt("GameSettings#nitroUpgradesCount", nitro);
            store.SetInt("GameSettings#engineUpgradesCount", engine);
            store.SetInt("GameSettings#goldCount", gold);
            ASSERT_TRUE(store.Flush());
        }
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<::host::GameHost>();
        race = host->WaitForRaceScene();
        screens = FindRaceScreens(race.scene);
        ASSERT_NE(screens, nullptr);
    }
    ~RaceScreensTest() override {
        host.reset();
        engine::SetDevicePreferencesPath({});
    }
    std::string BoxCount() {
        const auto* box = race.scene->FindObjectOfType<game::BoxView>();
        return box != nullptr && box->m_textView.get() != nullptr ? box->m_textView->text() : "no box";
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<::host::GameHost> host;
    RaceScene race;
    RaceScreens* screens = nullptr;
};

// The box counts the levels left to the next tenth car level; the purchase that reaches it opens a
// closed car, which then stands in the row, and the next box counts ten again.
TEST_F(RaceScreensTest, TheGiftBoxCountsTheLevelsLeftAndOpensACarAtTheTenth) {
    Open(4, 3, 1, 100000);
    EXPECT_EQ(BoxCount(), "2");
    std::vector<int> opened;
    const game::Subscription onBox = screens->garage->m_onBoxOpened.SubscribeScoped(
        {&opened, [](std::vector<int>* cars, int car) { cars->push_back(car); }});
    const std::vector<int> before = game::GameSettings::m_Instance().GetOpenedCarsId();

    ASSERT_TRUE(screens->ClickButton("NitroButton"));
    host->Frames(2);
    EXPECT_EQ(BoxCount(), "1");
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(screens->ClickButton("EngineButton"));  // level 10
    host->Frames(60 * 6);
    ASSERT_EQ(opened.size(), 1u) << "the tenth level opens a car";
    const std::vector<int> after = game::GameSettings::m_Instance().GetOpenedCarsId();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), opened[0]);
    const std::string stored = engine::DevicePreferences().GetString("GameSettings#opened_cars");
    EXPECT_NE(stored.find(std::to_string(opened[0])), std::string::npos) << "saved: " << stored;
    EXPECT_EQ(BoxCount(), "10") << "the next box waits for level 20";
}

}  // namespace
}  // namespace content
