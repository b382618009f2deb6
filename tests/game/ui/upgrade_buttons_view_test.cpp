/*
 * Checks the garage's upgrade panel together with the player, car, price and storage objects
 * behind it. Open writes the gold to the store, binds the objects in a container, builds three
 * buttons with their labels and injects the panel. A click then runs from the button through the
 * view to the player's gold and the car's upgrade count, and back into labels, button states and
 * the store. The tests read all of these directly after the click.
 */
#include "game/ui/UpgradeButtonsView.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "engine/services/RemoteConfig.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/CarInfo.h"
#include "game/progress/Player.h"
#include "game/ui/TextGrayscaler.h"
#include "tests/game/progress/ProgressFixture.h"

namespace game::testing {
namespace {

// The garage's panel on a store holding some gold, with the remote prices given: each level costs
// its base price times the level it brings, and a button the gold does not pay for is grey and inert.
class UpgradeButtonsViewTest : public ProgressTest {
protected:
    void Open(int gold, const char* remote = R"({"UpgradeSpeedCost": 100, "UpgradeNitroCost": 50})") {
        // The gold must be in the store before the container below is set up, since the player's
        // balance is expected to come from there.
        store().SetInt("GameSettings#goldCount", gold);
        ASSERT_TRUE(store().Flush());
        allCars_ = std::make_unique<AllCars>(Roster({1, 2, 3}, {1}));
        config_ = std::make_unique<engine::RemoteConfig>(engine::RemoteConfig::FromText(remote));
        container_ = std::make_unique<engine::di::Container>();
        // The roster and the prices are bound as existing instances, which the fixture owns; the
        // installers add the rest before the container starts.
        container_->Bind<AllCars>().FromInstance(*allCars_);
        container_->Bind<engine::RemoteConfig>().FromInstance(*config_);
        PlayerInstaller().InstallBindings(*container_);
        CarInstaller().InstallBindings(*container_);
        container_->Start();

        engine::Scene& scene = engine_.CreateScene("Garage");
        engine::SceneObject& panel = scene.CreateObject("UpgradePanel");
        // Stays open until the end of Open, so the view wakes only after its fields are wired and
        // its dependencies injected.
        engine::Engine::AwakeBatch batch(engine_);
        view_ = &panel.AddComponent<UpgradeButtonsView>();
        for (const char* kind : {"Speed", "Nitro", "Engine"}) {
            engine::SceneObject& button =
                scene.CreateObject(std::string(kind) + "Button", &panel.transform());
            // The grey effects of the button and its cost text start switched off, so a grey
            // button in a test is the view's doing.
            button.AddComponent<engine::GraphicEffect>(engine::EffectMode::Grayscale).enabled(false);
            engine::Button& selectable = button.AddComponent<engine::Button>();
            engine::Text& cost = scene.CreateObject("Cost", &button.transform()).AddComponent<engine::Text>();
            cost.gameObject().AddComponent<TextGrayscaler>().enabled(false);
            engine::Text& level =
                scene.CreateObject("Level", &button.transform()).AddComponent<engine::Text>();
            // Wired as the garage's layout is.
            selectable.m_onClick.AddPersistentListener([this, name = std::string(kind)] {
                // The listener holds its own copy of the name, because the loop variable is gone
                // by the time a test clicks.
                name == "Speed"   ? view_->OnUpgradeSpeedClick()
                : name == "Nitro" ? view_->OnUpgradeNitroClick()
                                  : view_->OnUpgradeEngineClick();
            });
            if (std::string(kind) == "Speed") {
                view_->m_speedButton = selectable;
                view_->m_speedCostLabel = cost;
                view_->m_speedLevelLabel = level;
            } else if (std::string(kind) == "Nitro") {
                view_->m_nitroButton = selectable;
                view_->m_nitroCostLabel = cost;
                view_->m_nitroLevelLabel = level;
            } else {
                view_->m_engineButton = selectable;
                view_->m_engineCostLabel = cost;
                view_->m_engineLevelLabel = level;
            }
        }
        // Comes after the wiring of all three buttons and before the batch closes.
        container_->InjectObject(panel);
    }
    Player& player() { return container_->Resolve<Player>(); }
    CarInfo& car() { return container_->Resolve<CarInfo>(); }
    // A button counts as grey only when both its own effect and the one on its cost text are on.
    static bool Grey(const engine::Ref<engine::Button>& button) {
        return button->GetComponent<engine::GraphicEffect>()->enabled() &&
               button->gameObject().GetComponentInChildren<TextGrayscaler>(true)->enabled();
    }

    // The container refers to the roster and the config without owning them, so they are declared
    // before it and destroyed after it.
    std::unique_ptr<AllCars> allCars_;
    std::unique_ptr<engine::RemoteConfig> config_;
    std::unique_ptr<engine::di::Container> container_;
    engine::Engine engine_;
    UpgradeButtonsView* view_ = nullptr;
};

TEST_F(UpgradeButtonsViewTest, PricesRiseWithTheLevelAndWhatTheGoldCannotPayIsGrey) {
    // 250 gold pays for speed at 100 and nitro at 50, but not for the engine at 300.
    Open(250);
    // Remote prices where given, the built-in one for the engine.
    EXPECT_EQ(view_->m_speedCostLabel->text(), "$100");
    EXPECT_EQ(view_->m_nitroCostLabel->text(), "$50");
    EXPECT_EQ(view_->m_engineCostLabel->text(), "$300");
    // The label names the level the purchase would bring, so a car with no upgrades shows 1.
    EXPECT_EQ(view_->m_speedLevelLabel->text(), "Level 1");
    EXPECT_TRUE(view_->m_speedButton->interactable());
    EXPECT_FALSE(Grey(view_->m_speedButton));
    EXPECT_FALSE(view_->m_engineButton->interactable());
    EXPECT_TRUE(Grey(view_->m_engineButton));

    // 250 - 100 leaves 150. One upgrade is now owned, so the next price is 100 * 2 = 200, which is
    // more than what is left.
    ASSERT_TRUE(view_->m_speedButton->Click());
    EXPECT_EQ(player().m_goldCount(), 150);
    EXPECT_EQ(car().m_speedUpgrade(), 1);
    EXPECT_EQ(view_->m_speedCostLabel->text(), "$200") << "the second level costs twice the base";
    EXPECT_EQ(view_->m_speedLevelLabel->text(), "Level 2");
    EXPECT_FALSE(view_->m_speedButton->interactable()) << "200 > 150";
    EXPECT_TRUE(Grey(view_->m_speedButton));
    EXPECT_EQ(store().GetInt("GameSettings#goldCount"), 150);
    // The speed upgrade is stored under the acceleration key, so the two names mean the same
    // counter.
    EXPECT_EQ(store().GetInt("GameSettings#accelerationUpgradesCount"), 1);

    ASSERT_TRUE(view_->m_nitroButton->Click());
    ASSERT_TRUE(view_->m_nitroButton->Click());  // 50, then 100
    EXPECT_EQ(player().m_goldCount(), 0);
    // Two upgrades took 50 + 100 = 150, all the gold there was. The refused click must also leave
    // the nitro count at 2.
    EXPECT_FALSE(view_->m_nitroButton->Click()) << "grey buttons do not react";
    EXPECT_EQ(car().m_nitroUpgrade(), 2);

    // Gold earned elsewhere wakes the buttons it pays for.
    player().m_goldCount(300);
    // 300 covers the second speed level at 200 and equals the engine's price, so a price that
    // matches the gold exactly can be paid.
    EXPECT_TRUE(view_->m_speedButton->interactable());
    EXPECT_FALSE(Grey(view_->m_speedButton));
    EXPECT_TRUE(view_->m_engineButton->interactable());
}

TEST_F(UpgradeButtonsViewTest, APriceBeyondTheIntRangeStopsAtItsEnd) {
    // The second argument is the number of upgrades owned and the price is base * (owned + 1): 300
    // * 1 = 300 and 300 * 10 = 3000. In the last case 1,000,000 * INT_MAX does not fit an int, so
    // the result is held at INT_MAX.
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 0), 300);
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 9), 3000);
    EXPECT_EQ(UpgradeButtonsView::Cost(1'000'000, INT_MAX - 1), INT_MAX);
    // A remote price out of reason gives the built-in one.
    Open(1000, R"({"UpgradeSpeedCost": -5, "UpgradeNitroCost": 1e12})");
    // A negative price and one too large for an int are both refused, each on its own, and the
    // built-in 300 and 200 take their place.
    EXPECT_EQ(view_->m_speedCostLabel->text(), "$300");
    EXPECT_EQ(view_->m_nitroCostLabel->text(), "$200");
}

}  // namespace
}  // namespace game::testing
