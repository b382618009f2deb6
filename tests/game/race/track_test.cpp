#include "game/race/Track.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/scene/Engine.h"

namespace game {
namespace {

// The track keeps the finish and slow-motion points' world z for a frame: a point moved during a
// frame is seen from the next one on, through its parent's placement too.
class TrackTest : public ::testing::Test {
protected:
    TrackTest() {
        engine::Scene& scene = engine_.CreateScene("Race");
        strip_ = &scene.CreateObject("Strip");
        strip_->transform().position({0.0f, 0.0f, -10.0f});
        track_ = &strip_->AddComponent<Track>();
        for (int lane = 0; lane < 2; ++lane) {
            engine::SceneObject& spawn = scene.CreateObject("Lane", &strip_->transform());
            spawn.transform().localPosition(
                {3.0f * static_cast<float>(lane), 0.0f, -static_cast<float>(lane)});
            track_->m_spawnPoints.push_back(spawn.ref());
        }
        finish_ = &scene.CreateObject("Finish", &strip_->transform());
        finish_->transform().localPosition({0.0f, 0.0f, -400.0f});
        track_->m_finishPoint = finish_->ref();
        engine_.Step(1.0f / 60.0f);
    }

    engine::Engine engine_;
    engine::SceneObject* strip_ = nullptr;
    engine::SceneObject* finish_ = nullptr;
    Track* track_ = nullptr;
};

TEST_F(TrackTest, PointsAreWorldZAndFollowTheirObjectsFromTheNextFrame) {
    EXPECT_FLOAT_EQ(track_->FinishZ(), -410.0f);
    EXPECT_EQ(track_->SlowmotionZ(), -std::numeric_limits<float>::infinity());  // never set
    EXPECT_FLOAT_EQ(track_->SpawnZ(0), -10.0f);
    EXPECT_FLOAT_EQ(track_->SpawnZ(1), -11.0f);

    strip_->transform().position({0.0f, 0.0f, -20.0f});
    finish_->transform().localPosition({0.0f, 0.0f, -300.0f});
    EXPECT_FLOAT_EQ(track_->FinishZ(), -410.0f);  // kept for the frame
    EXPECT_FLOAT_EQ(track_->SpawnZ(1), -21.0f);   // looked up at once
    engine_.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(track_->FinishZ(), -320.0f);
    EXPECT_FLOAT_EQ(track_->SpawnZ(1), -21.0f);
}

TEST_F(TrackTest, ALaneTheTrackDoesNotHaveIsOutOfRange) {
    EXPECT_THROW(track_->SpawnZ(2), std::out_of_range);
    EXPECT_THROW(track_->SpawnZ(-1), std::out_of_range);
}

}  // namespace
}  // namespace game
