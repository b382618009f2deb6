/*
 * Checks a curve over normalised time that m_time stretches to a duration. GetValueByTime
 * evaluates the curve at time / m_time; GetTimeByValue goes the other way, searching by bisection
 * between the end keys and scaling the result by m_time. Rising and falling curves, out-of-range
 * values, too few keys and JSON input are covered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/log/Log.h"
#include "game/util/SpeedCurveInfo.h"

namespace game {
namespace {

TEST(SpeedCurveInfo, DefaultCurveIsAStraightLineStretchedToTheDuration) {
    SpeedCurveInfo info;
    ASSERT_EQ(info.m_curve.length(), 2);
    EXPECT_EQ(info.m_curve.keys()[0], (engine::Keyframe{0, 0, 0, 1}));
    EXPECT_EQ(info.m_curve.keys()[1], (engine::Keyframe{1, 1, 1, 0}));
    info.m_time = 4.0f;
    EXPECT_NEAR(info.GetValueByTime(2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(info.GetValueByTime(1.0f), 0.25f, 1e-6f);
    EXPECT_NEAR(info.GetTimeByValue(0.5f), 2.0f, 4 * 1e-7f + 1e-6f);
    EXPECT_NEAR(info.GetTimeByValue(0.8f), 3.2f, 1e-5f);
    // The first and last key values match exactly, without a bisection.
    EXPECT_EQ(info.GetTimeByValue(0.0f), 0.0f);
    // The last key sits at normalised time 1, and 1 * 4 = 4.
    EXPECT_EQ(info.GetTimeByValue(1.0f), 4.0f);
    // Values beyond the curve's range go to the nearer end.
    EXPECT_NEAR(info.GetTimeByValue(7.0f), 4.0f, 1e-5f);
    EXPECT_NEAR(info.GetTimeByValue(-7.0f), 0.0f, 1e-5f);
}

TEST(SpeedCurveInfo, FallingCurveSearchesDownwards) {
    // From 1 down to 0 over normalised times 0.2 ... 0.6, linear.
    const SpeedCurveInfo info(10.0f, {{0.2f, 1, 0, -2.5f}, {0.6f, 0, -2.5f, 0}});
    EXPECT_NEAR(info.GetValueByTime(4.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(info.GetTimeByValue(0.5f), 4.0f, 1e-4f);
    EXPECT_NEAR(info.GetTimeByValue(0.75f), 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(info.GetTimeByValue(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(info.GetTimeByValue(0.0f), 6.0f);
}

TEST(SpeedCurveInfo, FewerThanTwoKeysLogAndGiveZero) {
    // The sink has to exist before the calls whose messages it collects.
    engine::CaptureLogSink log;
    const SpeedCurveInfo info(3.0f, {{0.5f, 0.5f, 0, 0}});
    EXPECT_EQ(info.GetTimeByValue(0.5f), 0.0f);
    // Evaluating needs just one key: far beyond it the curve still gives that key's value.
    EXPECT_EQ(info.GetValueByTime(100.0f), 0.5f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>{"Assert! m_curve.keys.Length < 2"});
}

TEST(SpeedCurveInfo, BisectionEndsWhereFloatsRunOutOfPrecision) {
    // Key times this large are further apart than EPS at every step; the search must still stop.
    const SpeedCurveInfo info(1.0f, {{0, 0, 0, 0.001f}, {1000, 1, 0.001f, 0}});
    // Neighbouring floats just below 500 are about 3e-5 apart, well within this tolerance.
    EXPECT_NEAR(info.GetTimeByValue(0.5f), 500.0f, 1e-3f);
}

TEST(SpeedCurveInfo, ReadsFromJson) {
    const auto info = nlohmann::json::parse(R"({"m_time": 4, "m_curve": {"keys": [
        {"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}]}})")
                          .get<SpeedCurveInfo>();
    EXPECT_EQ(info.m_time, 4.0f);
    EXPECT_EQ(info.m_curve.keys()[0].outTangent, 2.0f);
    // Absent fields keep their defaults, so an empty object is valid input.
    EXPECT_EQ(nlohmann::json::parse("{}").get<SpeedCurveInfo>().m_curve, SpeedCurveInfo().m_curve);

    struct Case {
        const char* text;
        const char* message;
    };
    // Each message begins with the path of the faulty field, or the type name when the top-level
    // value itself is wrong.
    const Case cases[] = {
        {R"({"m_time": "long"})", "m_time: expected a number, got string"},
        {R"({"m_curve": {"keys": [{"time": 0}]}})", "m_curve.keys[0].value: missing"},
        {R"([])", "SpeedCurveInfo: expected an object, got array"},
    };
    for (const Case& c : cases) {
        try {
            nlohmann::json::parse(c.text).get<SpeedCurveInfo>();
            // Without this, input that parses without an error would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const engine::CurveFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace game
