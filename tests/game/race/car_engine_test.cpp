#include "game/race/CarEngine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Engine.h"
#include "tests/game/race/EngineTestSettings.h"

namespace game {
namespace {

using Rarity = TransmissionUpRarity;
constexpr float kFrame = 1.0f / 60.0f;

// One car with an engine in an empty scene, stepped at 60 frames per second.
class CarEngineTest : public ::testing::Test {
protected:
    void Build(const CarEngineSettings& settings) {
        car_ = &engine_.CreateScene("Race").CreateObject("Car");
        carEngine_ = &car_->AddComponent<CarEngine>();
        carEngine_->SetEngine(test::EngineData(settings));
        carEngine_->m_onTransmissionUp.Subscribe({this, &CarEngineTest::OnShift});
        carEngine_->m_onStartNitro.Subscribe({this, &CarEngineTest::OnStartNitro});
        carEngine_->m_onContinueNitro.Subscribe({this, &CarEngineTest::OnContinueNitro});
        carEngine_->m_onEndNitro.Subscribe({this, &CarEngineTest::OnEndNitro});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    // Steps until the gauge reaches value; fails after a minute of game time.
    void StepUntilGauge(float value) {
        for (int i = 0; i < 3600 && carEngine_->m_transmissionValue() < value; ++i) {
            engine_.Step(kFrame);
        }
        ASSERT_GE(carEngine_->m_transmissionValue(), value);
    }
    float Now() const { return engine_.time().time(); }

    // The message's third argument is the gauge after the shift, 0 by construction, and nothing reads
    // it; what a subscriber needs is the reading the shift was graded by, already set when it is told.
    void OnShift(std::int32_t gear, Rarity grade, float) {
        shifts_.push_back({gear, grade, carEngine_->m_lastShiftValue()});
    }
    void OnStartNitro() { ++starts_; }
    void OnContinueNitro() { ++continues_; }
    void OnEndNitro() {
        ++ends_;
        endTime_ = Now();
    }

    struct Shift {
        std::int32_t gear;
        Rarity grade;
        float gradedBy;  // the engine's m_lastShiftValue as the subscriber sees it
    };

    engine::Engine engine_;
    engine::SceneObject* car_ = nullptr;
    CarEngine* carEngine_ = nullptr;
    std::vector<Shift> shifts_;
    int starts_ = 0;
    int continues_ = 0;
    int ends_ = 0;
    float endTime_ = -1.0f;
};

TEST_F(CarEngineTest, RevvingBeforeTheStartMovesTheGaugeButNotTheCar) {
    Build(test::SlowEngineSettings());
    carEngine_->PushGas();
    Frames(60);
    // Gear 0 before any shift: the gauge is traction / gear-0 power (1 here), 0.2 per second.
    const float revved = carEngine_->m_transmissionValue();
    EXPECT_NEAR(revved, carEngine_->m_currentTraction(), 1e-6f);
    EXPECT_NEAR(revved, 0.2f, 0.01f);
    carEngine_->PopGas();
    Frames(60);
    // Released gas decays at half the rate.
    EXPECT_NEAR(carEngine_->m_transmissionValue(), revved - 0.1f, 0.005f);
    EXPECT_EQ(carEngine_->m_speed(), 0.0f);
    EXPECT_EQ(car_->transform().localPosition().z, 0.0f);
    EXPECT_TRUE(shifts_.empty());
}

TEST_F(CarEngineTest, GradesFollowTheBandsWithTheirEdges) {
    struct Case {
        float gauge;
        Rarity grade;
    };
    const Case cases[] = {
        {0.0f, Rarity::Normal},      {0.8499f, Rarity::Normal},   {0.85f, Rarity::Nice},
        {0.8749f, Rarity::Nice},     {0.875f, Rarity::Cool},      {0.8949f, Rarity::Cool},
        {0.895f, Rarity::Excellent}, {0.905f, Rarity::Excellent}, {0.9051f, Rarity::Bad},
        {1.0f, Rarity::Bad},
    };
    Build(test::SlowEngineSettings());
    for (const Case& c : cases) {
        // Gear 0 with power 1 and no shift yet: the ratio is the gauge exactly.
        carEngine_->SetCurrentTractionRatio(c.gauge);
        EXPECT_FLOAT_EQ(carEngine_->m_transmissionValue(), c.gauge);
        EXPECT_EQ(carEngine_->GetTransmissionUpRarity(), c.grade) << "gauge " << c.gauge;
    }
}

TEST_F(CarEngineTest, HoldingTheGasWithoutShiftingOverRevs) {
    Build(test::SlowEngineSettings());
    carEngine_->PushGas();
    Frames(60 * 8);
    EXPECT_FLOAT_EQ(carEngine_->m_transmissionValue(), 1.0f);
    EXPECT_EQ(carEngine_->GetTransmissionUpRarity(), Rarity::Bad);
}

TEST_F(CarEngineTest, GasInputCountsOnlyWhileTheRaceIsNotRunningForTheCar) {
    Build(test::SlowEngineSettings());
    carEngine_->SetEnabled(true);
    EXPECT_TRUE(carEngine_->m_gasPushed());
    carEngine_->PopGas();
    EXPECT_TRUE(carEngine_->m_gasPushed());
    carEngine_->SetEnabled(false);
    EXPECT_FALSE(carEngine_->m_gasPushed());
    carEngine_->PushGas();
    EXPECT_TRUE(carEngine_->m_gasPushed());
}

TEST_F(CarEngineTest, TheLaunchIsGradedByTheRevLevelAtGo) {
    Build(test::SlowEngineSettings());
    carEngine_->PushGas();
    StepUntilGauge(0.9f);  // inside the Excellent band
    EXPECT_FALSE(carEngine_->CanGearUp());
    carEngine_->TransmissionUp();  // refused before "GO"
    EXPECT_TRUE(shifts_.empty());

    carEngine_->SetEnabled(true);
    ASSERT_EQ(shifts_.size(), 1u);
    EXPECT_EQ(shifts_[0].gear, 1);
    EXPECT_EQ(shifts_[0].grade, Rarity::Excellent);
    EXPECT_GE(shifts_[0].gradedBy, 0.895f);
    EXPECT_LE(shifts_[0].gradedBy, 0.905f);
    EXPECT_EQ(carEngine_->m_transmission(), 1);
    EXPECT_EQ(starts_, 1);
    EXPECT_TRUE(carEngine_->m_isUsingNitro());
    // Launched: the car now moves toward -z.
    Frames(30);
    EXPECT_GT(carEngine_->m_speed(), 0.0f);
    EXPECT_LT(car_->transform().localPosition().z, 0.0f);
}

// The pre-shift reading grades the shift, is what subscribers read when told, and is where the
// lerped gauge's sweep starts; the plain gauge starts the new gear at 0.
TEST_F(CarEngineTest, EveryShiftKeepsTheGaugeItWasGradedBy) {
    struct Case {
        float gauge;
        Rarity grade;
    };
    const Case cases[] = {{0.3f, Rarity::Normal},
                          {0.86f, Rarity::Nice},
                          {0.88f, Rarity::Cool},
                          {0.9f, Rarity::Excellent},
                          {0.95f, Rarity::Bad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        shifts_.clear();
        Build(test::SlowEngineSettings());
        carEngine_->SetCurrentTractionRatio(c.gauge);  // gear 0, power 1: the ratio is the gauge
        carEngine_->SetEnabled(true);
        ASSERT_EQ(shifts_.size(), 1u);
        EXPECT_EQ(shifts_[0].grade, c.grade);
        EXPECT_FLOAT_EQ(shifts_[0].gradedBy, c.gauge);
        EXPECT_FLOAT_EQ(carEngine_->m_transmissionValueLerped(), c.gauge);
        EXPECT_FLOAT_EQ(carEngine_->m_transmissionValue(), 0.0f);
    }
}

TEST_F(CarEngineTest, PostShiftFreezeHoldsTractionAndSweepsTheLerpedGauge) {
    Build(test::SlowEngineSettings());
    carEngine_->SetCurrentTractionRatio(0.6f);
    carEngine_->SetEnabled(true);  // Normal launch, no nitro
    const float traction = carEngine_->m_currentTraction();
    EXPECT_FLOAT_EQ(carEngine_->m_transmissionValue(), 0.0f);
    EXPECT_FLOAT_EQ(carEngine_->m_transmissionValueLerped(), 0.6f);
    for (int frame = 1; frame <= 8; ++frame) {
        Frames(1);
        const float left = CarEngine::ENGINE_DELAY_MAX - static_cast<float>(frame) * kFrame;
        EXPECT_FLOAT_EQ(carEngine_->m_currentTraction(), traction) << "frame " << frame;
        EXPECT_FLOAT_EQ(carEngine_->m_transmissionValue(), 0.0f);
        EXPECT_NEAR(carEngine_->m_transmissionValueLerped(), 0.6f * left / CarEngine::ENGINE_DELAY_MAX,
                    1e-4f);
    }
    // The ninth frame ends the freeze (0.15 s is nine frames) and traction climbs again.
    Frames(2);
    EXPECT_GT(carEngine_->m_currentTraction(), traction);
    EXPECT_FLOAT_EQ(carEngine_->m_transmissionValueLerped(), carEngine_->m_transmissionValue());
}

TEST_F(CarEngineTest, ExcellentShiftsWhileBurningExtendTheBurn) {
    CarEngineSettings settings = test::SlowEngineSettings();
    settings.m_nitroExcellentRange = 0.0f;  // every shift grades Excellent
    settings.m_nitroExcellentValue = 1.0f;
    // Every charge burns one second, so four charges end four seconds after the first shift
    // whenever the second shift comes within the burn.
    for (const int framesApart : {60, 30}) {
        SCOPED_TRACE(framesApart);
        Build(settings);
        starts_ = continues_ = ends_ = 0;
        carEngine_->SetEnabled(true);
        const float firstShift = Now();
        Frames(framesApart);
        carEngine_->TransmissionUp();
        const float secondShift = Now();
        EXPECT_EQ(starts_, 1);
        EXPECT_EQ(continues_, 1);
        EXPECT_EQ(ends_, 0);
        Frames(60 * 5);
        EXPECT_EQ(ends_, 1);
        EXPECT_NEAR(endTime_ - firstShift, 4.0f, 2.5f * kFrame);
        if (framesApart == 60) {
            EXPECT_NEAR(endTime_ - secondShift, 3.0f, 2.5f * kFrame);
        }
        EXPECT_FALSE(carEngine_->m_isUsingNitro());
        EXPECT_EQ(carEngine_->m_nitroCount(), 0);
    }
}

TEST_F(CarEngineTest, CoolShiftBurnsOneSecond) {
    CarEngineSettings settings = test::SlowEngineSettings();
    settings.m_nitroCoolRange = 0.0f;  // every shift grades Cool
    Build(settings);
    carEngine_->SetEnabled(true);
    const float shift = Now();
    ASSERT_EQ(shifts_.at(0).grade, Rarity::Cool);
    Frames(120);
    EXPECT_EQ(starts_, 1);
    EXPECT_EQ(ends_, 1);
    EXPECT_NEAR(endTime_ - shift, 1.0f, 1.5f * kFrame);
}

TEST_F(CarEngineTest, BadShiftCancelsNitroAndCostsTraction) {
    Build(test::SlowEngineSettings());
    carEngine_->SetCurrentTractionRatio(0.9f);
    carEngine_->SetEnabled(true);  // Excellent launch: nitro burns
    ASSERT_TRUE(carEngine_->m_isUsingNitro());
    Frames(20);
    carEngine_->SetCurrentTractionRatio(1.0f);  // traction at gear 1's power: the gauge is full
    const float before = carEngine_->m_currentTraction();
    carEngine_->TransmissionUp();
    ASSERT_EQ(shifts_.size(), 2u);
    EXPECT_EQ(shifts_[1].grade, Rarity::Bad);
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(carEngine_->m_isUsingNitro());
    EXPECT_FLOAT_EQ(carEngine_->m_currentTraction(), before * 0.85f);
    // The gauge stays at 0 until traction climbs back above its pre-shift value.
    while (carEngine_->m_currentTraction() < before) {
        EXPECT_EQ(carEngine_->m_transmissionValue(), 0.0f);
        Frames(1);
    }
    Frames(2);
    EXPECT_GT(carEngine_->m_transmissionValue(), 0.0f);
    EXPECT_EQ(ends_, 1);
}

TEST_F(CarEngineTest, BadShiftWithoutNitroAnnouncesNothingAboutNitro) {
    Build(test::SlowEngineSettings());
    carEngine_->SetCurrentTractionRatio(1.0f);
    carEngine_->SetEnabled(true);
    ASSERT_EQ(shifts_.at(0).grade, Rarity::Bad);
    Frames(120);
    EXPECT_EQ(starts_ + continues_ + ends_, 0);
}

TEST_F(CarEngineTest, ShiftingInTheLastGearDoesNothing) {
    Build(test::SlowEngineSettings());
    carEngine_->SetEnabled(true);
    carEngine_->TransmissionUp();
    carEngine_->TransmissionUp();
    ASSERT_EQ(carEngine_->m_transmission(), 3);
    ASSERT_EQ(carEngine_->m_transmissionCount(), 4);
    const std::size_t announced = shifts_.size();
    EXPECT_FALSE(carEngine_->CanGearUp());
    carEngine_->TransmissionUp();
    EXPECT_EQ(carEngine_->m_transmission(), 3);
    EXPECT_EQ(shifts_.size(), announced);
}

TEST_F(CarEngineTest, SingleGearLaunchKicksTraction) {
    CarEngineSettings settings = test::SlowEngineSettings();
    settings.m_gearPower = {10.0f};
    settings.m_gearAcceleration = {1.0f};
    Build(settings);
    carEngine_->SetEnabled(true);
    EXPECT_EQ(carEngine_->m_transmission(), 0);
    EXPECT_TRUE(shifts_.empty());
    EXPECT_FLOAT_EQ(carEngine_->m_currentTraction(), 4.0f);
    // Engine enabled in gear 0: speed is integrated.
    Frames(30);
    EXPECT_GT(carEngine_->m_speed(), 0.0f);
}

TEST_F(CarEngineTest, StoppingLetsTheCarCoast) {
    Build(test::SlowEngineSettings());
    carEngine_->SetCurrentTractionRatio(0.6f);
    carEngine_->SetEnabled(true);
    Frames(120);
    const float speed = carEngine_->m_speed();
    const float traction = carEngine_->m_currentTraction();
    carEngine_->SetEnabled(false);
    Frames(60);
    EXPECT_LT(carEngine_->m_currentTraction(), traction);  // gas released: traction decays
    EXPECT_NE(carEngine_->m_speed(), speed);               // still integrated above gear 0
    EXPECT_FALSE(carEngine_->CanGearUp());
}

TEST_F(CarEngineTest, SpeedSettlesWhereDragMatchesTraction) {
    CarEngineSettings settings = test::SlowEngineSettings();
    settings.m_gearPower = {2.0f, 6.0f};
    settings.m_gearAcceleration = {100.0f, 100.0f};
    Build(settings);
    carEngine_->SetCurrentTractionRatio(0.5f);
    carEngine_->SetEnabled(true);
    Frames(60 * 120);
    ASSERT_FLOAT_EQ(carEngine_->m_currentTraction(), 6.0f);
    // drag * s + sqrDrag * s^2 = traction
    const float s = carEngine_->m_speed();
    EXPECT_NEAR(0.05f * s + 0.002f * s * s, 6.0f, 0.01f);
}

}  // namespace
}  // namespace game
