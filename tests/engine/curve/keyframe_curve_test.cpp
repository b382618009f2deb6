/*
 * Checks a curve of keys joined by cubic Hermite segments: its values, its key order and its JSON
 * form. Keys are written as time, value, incoming tangent, outgoing tangent. Expected values are
 * worked out by hand from the Hermite weights, and reading JSON leads to the same sorted keys that
 * the constructor and AddKey produce. Bad JSON has to raise CurveFormatError with a path to the
 * offending field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/curve/KeyframeCurve.h"

namespace engine {
namespace {

TEST(KeyframeCurve, EvaluatesHermiteSegmentsAgainstHandComputedValues) {
    struct Case {
        const char* name;
        KeyframeCurve curve;
        float time;
        float expected;
    };
    // Rises by 4 over 2 time units: time 0.5 is a quarter of the way, and 4 * 0.15625 = 0.625.
    const KeyframeCurve flat({{0, 0, 0, 0}, {2, 4, 0, 0}});
    const KeyframeCurve sloped({{0, 0, 0, 2}, {1, 1, 0, 0}});
    // Tangents are per unit time, so over an interval of 2 they weigh twice as much as over 1.
    const KeyframeCurve wide({{0, 0, 0, 1}, {2, 0, -1, 0}});
    const KeyframeCurve three({{0, 0, 0, 0}, {1, 1, 0, 0}, {3, -1, 0, 0}});
    // The wide case at its midpoint: 0.125 * 2 * 1 from the outgoing tangent and -0.125 * 2 * -1
    // from the incoming one give 0.5. Without the factor 2 for the interval it would be 0.25.
    const Case cases[] = {
        {"flat tangents midpoint", flat, 1.0f, 2.0f},
        {"flat tangents quarter: h01(0.25) = 0.15625", flat, 0.5f, 0.625f},
        {"outgoing slope: 0.125 * 2 + 0.5", sloped, 0.5f, 0.75f},
        {"tangents scaled by the interval", wide, 1.0f, 0.5f},
        {"at a key", three, 1.0f, 1.0f},
        {"second segment midpoint", three, 2.0f, 0.0f},
        {"before the first key", three, -5.0f, 0.0f},
        {"after the last key", three, 10.0f, -1.0f},
        {"linear helper", KeyframeCurve::Linear(1, 2, 3, 6), 2.5f, 5.0f},
        {"no keys", KeyframeCurve(), 0.3f, 0.0f},
        {"one key is constant", KeyframeCurve({{0.5f, 7, 3, 3}}), -100.0f, 7.0f},
        {"one key is constant after", KeyframeCurve({{0.5f, 7, 3, 3}}), 100.0f, 7.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
    }
}

// Both inner tangents equal the slope 1, so the cubic collapses to value = time. The step 0.125 is
// exact in binary, so the loop does reach 1.0.
TEST(KeyframeCurve, DefaultLinearTangentsReproduceAStraightLine) {
    const KeyframeCurve line({{0, 0, 0, 1}, {1, 1, 1, 0}});
    for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
        EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
    }
}

TEST(KeyframeCurve, KeysAreKeptInTimeOrder) {
    KeyframeCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[2].time, 2.0f);
    // AddKey returns the index where the key landed: 1.5 goes between 1 and 2, at index 2, and -1
    // goes to the front.
    EXPECT_EQ(curve.AddKey({1.5f, 15, 0, 0}), 2);
    EXPECT_EQ(curve.AddKey({-1, -10, 0, 0}), 0);
    EXPECT_EQ(curve.Evaluate(1.5f), 15.0f);
    // A step: two keys at the same time; at that time the later key wins.
    KeyframeCurve step({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(step.Evaluate(0.999f), 0.0f);
    // NaN compares false with any key time, so a search by comparison needs a defined result for
    // it.
    EXPECT_EQ(step.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(KeyframeCurve, ReadsAndWritesJson) {
    // The keys come in reverse order, and the second one leaves out inTangent, which reads as 0.
    const auto json = nlohmann::json::parse(R"({"keys":[
        {"time":1,"value":1,"inTangent":1,"outTangent":0},
        {"time":0,"value":0,"outTangent":1}]})");
    const KeyframeCurve curve = json.get<KeyframeCurve>();
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0], (Keyframe{0, 0, 0, 1}));
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.25f, 1e-6f);
    EXPECT_EQ(KeyframeCurve::FromJson(nlohmann::json(curve)), curve);
    // An empty list is valid, unlike a missing "keys" field.
    EXPECT_EQ(KeyframeCurve::FromJson(nlohmann::json::parse(R"({"keys":[]})")).length(), 0);
}

TEST(KeyframeCurve, MalformedJsonNamesTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A tangent may be absent but not null. 1e300 is a valid JSON number that fits a double but
    // not a float.
    const Case cases[] = {
        {R"([1,2])", "curve: expected an object, got array"},
        {R"({"key":[]})", "keys: missing"},
        {R"({"keys":{}})", "keys: expected an array, got object"},
        {R"({"keys":[{"time":0,"value":0}, 3]})", "keys[1]: expected an object, got number"},
        {R"({"keys":[{"value":0}]})", "keys[0].time: missing"},
        {R"({"keys":[{"time":0,"value":0},{"time":1}]})", "keys[1].value: missing"},
        {R"({"keys":[{"time":0,"value":"fast"}]})", "keys[0].value: expected a number, got string"},
        {R"({"keys":[{"time":0,"value":0,"inTangent":null}]})",
         "keys[0].inTangent: expected a number, got null"},
        {R"({"keys":[{"time":1e300,"value":0}]})", "keys[0].time: out of range for a float"},
    };
    for (const Case& c : cases) {
        try {
            KeyframeCurve::FromJson(nlohmann::json::parse(c.text));
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const CurveFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
    }
}

}  // namespace
}  // namespace engine
