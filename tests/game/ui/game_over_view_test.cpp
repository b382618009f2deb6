/*
 * Builds a GameOverView in a bare scene and checks what its texts and icons hold after a race. The
 * fixture hands the view one text per field and four result rows, then makes five finished cars
 * whose times rise in list order. The tests pass that list, the player's car, a place and a reward
 * to FillGameData and read the texts back straight away, with no engine step between. The picture
 * test adds two icons to the same scene and follows a texture from UpdateIcon into the draw list.
 */
#include "game/ui/GameOverView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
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
        // Makes a new object for each call, so no two fields of the view share a text and a value
        // written to the wrong field shows up as a mismatch.
        const auto text = [&](engine::Transform& parent) {
            return engine::Ref<engine::Text>(
                scene.CreateObject("Text", &parent).AddComponent<engine::Text>());
        };
        view_->_raceTimeText = text(root.transform());
        view_->_placeText = text(root.transform());
        view_->_rewardText = text(root.transform());
        view_->_multiplierText = text(root.transform());
        view_->_top4PlaceText = text(root.transform());
        // Rows 0 to 2 hold the three best finishers; row 3 is the player's own row, which the view
        // switches on only when the player is not among those three.
        for (int row = 0; row < 4; ++row) {
            engine::SceneObject& container = scene.CreateObject("Row", &root.transform());
            view_->_topPlaces.push_back(
                {container.ref(), text(container.transform()), text(container.transform())});
        }
        engine::SceneObject& cars = scene.CreateObject("Cars");
        // The times rise, so the index in the list is also the finishing order. Each one is exact
        // in binary, so its two-decimal text involves no rounding.
        for (float time : {10.5f, 11.25f, 12.0f, 12.75f, 13.5f}) {
            RaceCarInfo& car = scene.CreateObject("Car", &cars.transform()).AddComponent<RaceCarInfo>();
            car.m_raceTime = time;
            car.m_isFinished = true;
            finished_.push_back(&car);
        }
    }
    const std::string& Text(const engine::Ref<engine::Text>& text) const { return text->text(); }
    // Overwrites the place and time texts the place test compares. A text that FillGameData fails
    // to write then reads "-" instead of passing with the value of an earlier case.
    void Blank() {
        for (auto* text : {&view_->_placeText, &view_->_raceTimeText, &view_->_top4PlaceText}) {
            (*text)->text("-");
        }
        for (auto& row : view_->_topPlaces) {
            row.m_raceTimeText->text("-");
        }
    }

    // Declared first and so destroyed last: view_ and finished_ are plain pointers to components
    // that live in this engine's scene.
    engine::Engine engine_;
    GameOverView* view_ = nullptr;
    std::vector<RaceCarInfo*> finished_;
};

// The finishers' times are 10.50, 11.25, 12.00, 12.75 and 13.50; the player is the car at the place.
TEST_F(GameOverViewTest, EachPlaceShowsItsOrdinalAndTheRowsAroundIt) {
    struct Case {
        int place;
        std::size_t playerCar;  // index into the finishers
        const char* placeText;
        const char* playerTime;
        std::vector<const char*> rowTimes;  // rows 0 to 2, then the player's own row when it is shown
    };
    const Case cases[] = {
        {1, 0, "1st", "10.50", {"10.50", "11.25", "12.00"}},
        {2, 1, "2nd", "11.25", {"10.50", "11.25", "12.00"}},
        {3, 2, "3rd", "12.00", {"10.50", "11.25", "12.00"}},
        {4, 3, "4th", "12.75", {"10.50", "11.25", "12.00", "12.75"}},
        // Places above ten show as the tenth; the own row still holds the player's time.
        {12, 4, "10th", "13.50", {"10.50", "11.25", "12.00", "13.50"}},
    };
    // One view serves all the cases in turn, so the own row has to change from hidden at place 3
    // to shown at place 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Blank();  // nothing left over from the case before
        view_->FillGameData(finished_, *finished_[c.playerCar], c.place, 100);
        EXPECT_EQ(Text(view_->_placeText), c.placeText);
        EXPECT_EQ(Text(view_->_raceTimeText), c.playerTime);
        for (std::size_t row = 0; row < c.rowTimes.size(); ++row) {
            EXPECT_EQ(Text(view_->_topPlaces[row].m_raceTimeText), c.rowTimes[row]) << "row " << row;
        }
        // The number of expected times doubles as the flag: three mean the own row must be hidden,
        // and its text is then not compared; four mean it must be shown.
        const bool ownRow = c.rowTimes.size() == 4;
        EXPECT_EQ(view_->_topPlaces[3].m_container->activeSelf(), ownRow);
        if (ownRow) {
            // The own row shows a bare number with the same limit as the ordinal: place 4 gives
            // "4", place 12 gives "10".
            EXPECT_EQ(Text(view_->_top4PlaceText), std::to_string(std::min(c.place, 10)));
        }
    }
}

// The reward stays unmultiplied: 530 is shown as "530" next to "X5", not as 2650. The getters must
// agree with the texts.
TEST_F(GameOverViewTest, TheRewardIsShownWithTheAdMultiplier) {
    view_->FillGameData(finished_, *finished_[0], 1, 530);
    EXPECT_EQ(Text(view_->_rewardText), "530");
    EXPECT_EQ(Text(view_->_multiplierText), "X5");
    EXPECT_EQ(view_->m_reward(), 530);
    EXPECT_EQ(view_->m_rewardMultiplier(), 5);
}

// The finish picture is what both icons show: their draw items carry it in place of any sprite; a
// race without a picture (no renderer) leaves them as they were.
TEST_F(GameOverViewTest, TheFinishPictureIsDrawnInBothIcons) {
    engine::Scene& scene = view_->gameObject().scene();
    engine::SceneObject& small = scene.CreateObject("CarIcon");
    engine::SceneObject& big = scene.CreateObject("CarBigIcon");
    engine::Image& smallImage = small.AddComponent<engine::Image>();
    engine::Image& bigImage = big.AddComponent<engine::Image>();
    view_->SetIconElements(&small, &big);
    // The test keeps its own shared pointer, so the address compared with the draw item below
    // stays valid.
    const auto picture = std::make_shared<engine::Texture>(engine::Bitmap(8, 4), "FinishScreenShot");
    view_->UpdateIcon(picture);
    for (const engine::Image* image : {&smallImage, &bigImage}) {
        EXPECT_EQ(image->texture(), picture);
        // Populate fills a plain list, so the icon's output can be checked without a renderer. The
        // size is asserted before item 0 is read.
        engine::DrawList list;
        list.BeginCanvas({});
        image->Populate(list, {});
        list.End();
        ASSERT_EQ(list.items().size(), 1u);
        EXPECT_EQ(list.items()[0].texture, picture.get());
    }
    // A null picture clears the one the view itself reports, while the icon keeps the texture it
    // was given before.
    view_->UpdateIcon(nullptr);
    EXPECT_EQ(bigImage.texture(), picture);
    EXPECT_EQ(view_->m_finishPicture(), nullptr);
}

}  // namespace
}  // namespace game
