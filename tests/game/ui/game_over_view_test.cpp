#include "game/ui/GameOverView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "game/race/RaceCarInfo.h"

namespace game {
namespace {

class GameOverViewTest : public ::testing::Test {
protected:
    GameOverViewTest() {
        engine::Scene& scene = engine_.CreateScene("Results");
        engine::SceneObject& root = scene.CreateObject("GameOver");
        view_ = &root.AddComponent<GameOverView>();
        const auto text = [&](engine::Transform& parent) {
            return engine::Ref<engine::Text>(
                scene.CreateObject("Text", &parent).AddComponent<engine::Text>());
        };
        view_->_raceTimeText = text(root.transform());
        view_->_placeText = text(root.transform());
        view_->_rewardText = text(root.transform());
        view_->_multiplierText = text(root.transform());
        view_->_top4PlaceText = text(root.transform());
        for (int row = 0; row < 4; ++row) {
            engine::SceneObject& container = scene.CreateObject("Row", &root.transform());
            view_->_topPlaces.push_back(
                {container.ref(), text(container.transform()), text(container.transform())});
        }
        engine::SceneObject& cars = scene.CreateObject("Cars");
        for (float time : {10.5f, 11.25f, 12.0f, 12.75f, 13.5f}) {
            RaceCarInfo& car = scene.CreateObject("Car", &cars.transform()).AddComponent<RaceCarInfo>();
            car.m_raceTime = time;
            car.m_isFinished = true;
            finished_.push_back(&car);
        }
    }
    const std::string& Text(const engine::Ref<engine::Text>& text) const { return text->text(); }

    engine::Engine engine_;
    GameOverView* view_ = nullptr;
    std::vector<RaceCarInfo*> finished_;
};

TEST_F(GameOverViewTest, AWinnerSeesThreeRowsAndNoFourth) {
    view_->FillGameData(finished_, *finished_[0], 1, 530);
    EXPECT_EQ(Text(view_->_placeText), "1st");
    EXPECT_EQ(Text(view_->_raceTimeText), "10.50");
    EXPECT_EQ(Text(view_->_rewardText), "530");
    EXPECT_EQ(Text(view_->_multiplierText), "X5");
    EXPECT_EQ(Text(view_->_topPlaces[0].m_raceTimeText), "10.50");
    EXPECT_EQ(Text(view_->_topPlaces[1].m_raceTimeText), "11.25");
    EXPECT_EQ(Text(view_->_topPlaces[2].m_raceTimeText), "12.00");
    EXPECT_FALSE(view_->_topPlaces[3].m_container->activeSelf());
    EXPECT_EQ(view_->m_reward(), 530);
    EXPECT_EQ(view_->m_rewardMultiplier(), 5);
}

TEST_F(GameOverViewTest, AFourthPlaceGetsItsOwnRow) {
    view_->FillGameData(finished_, *finished_[3], 4, 155);
    EXPECT_EQ(Text(view_->_placeText), "4th");
    EXPECT_EQ(Text(view_->_topPlaces[2].m_raceTimeText), "12.00");
    EXPECT_TRUE(view_->_topPlaces[3].m_container->activeSelf());
    EXPECT_EQ(Text(view_->_topPlaces[3].m_raceTimeText), "12.75");
    EXPECT_EQ(Text(view_->_top4PlaceText), "4");
}

TEST_F(GameOverViewTest, PlacesAboveTenShowAsTenth) {
    view_->FillGameData(finished_, *finished_[4], 12, 71);
    EXPECT_EQ(Text(view_->_placeText), "10th");
    EXPECT_EQ(Text(view_->_top4PlaceText), "10");
    EXPECT_EQ(Text(view_->_topPlaces[3].m_raceTimeText), "13.50");
}

}  // namespace
}  // namespace game
