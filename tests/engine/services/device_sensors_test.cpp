/*
 * Covers two services whose settings decide what callers get: the gyroscope's attitude depends on
 * the sensor being present and enabled, and the frame interval on vertical sync, target rate and
 * refresh rate.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/services/FramePacing.h"
#include "engine/services/Gyroscope.h"

namespace engine {
namespace {

TEST(Gyroscope, AttitudeIsIdentityUnlessAPresentSensorRuns) {
    const Quaternion tilted = Quaternion::Euler(10.0f, 20.0f, 0.0f);
    struct Case {
        bool present;
        bool enabled;
        bool reads;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                         Case{true, true, true}}) {
        Gyroscope gyroscope(c.present);
        gyroscope.enabled(c.enabled);
        gyroscope.SetAttitude(tilted);
        EXPECT_EQ(gyroscope.attitude(), c.reads ? tilted.normalized() : Quaternion::identity())
            << c.present << c.enabled;
    }
    Gyroscope gyroscope(true);
    gyroscope.enabled(true);
    // Has length 2 and must be normalized to identity, not handed on as given.
    gyroscope.SetAttitude({0.0f, 0.0f, 0.0f, 2.0f});
    EXPECT_EQ(gyroscope.attitude(), Quaternion::identity());
}

TEST(FramePacing, VerticalSyncWinsOverTheTargetFrameRate) {
    struct Case {
        int target;
        int vSync;
        double refresh;
        std::optional<double> interval;
    };
    // With vertical sync the interval is count divided by refresh, so 2 at 60 Hz gives 1/30 s. A
    // refresh rate of 0 can't be used and falls back to the target, 1/45 s in the last row.
    // Without sync, a target of 0 or below means no interval.
    const Case cases[] = {
        {60, 0, 60.0, 1.0 / 60.0}, {30, 0, 144.0, 1.0 / 30.0},  {60, 1, 144.0, 1.0 / 144.0},
        {60, 2, 60.0, 2.0 / 60.0}, {-1, 0, 60.0, std::nullopt}, {0, 0, 60.0, std::nullopt},
        {45, 1, 0.0, 1.0 / 45.0},
    };
    for (const auto& c : cases) {
        FramePacing pacing;
        pacing.targetFrameRate(c.target);
        pacing.vSyncCount(c.vSync);
        const auto interval = pacing.FrameInterval(c.refresh);
        // Stops the test on a mismatch, so the expected value is never dereferenced while empty.
        ASSERT_EQ(interval.has_value(), c.interval.has_value()) << c.target << " " << c.vSync;
        if (interval) {
            EXPECT_DOUBLE_EQ(*interval, *c.interval) << c.target << " " << c.vSync;
        }
    }
}

TEST(FramePacing, VerticalSyncCountIsClamped) {
    CaptureLogSink log;
    FramePacing pacing;
    pacing.vSyncCount(9);
    EXPECT_EQ(pacing.vSyncCount(), FramePacing::kMaxVSyncCount);
    pacing.vSyncCount(-1);
    EXPECT_EQ(pacing.vSyncCount(), 0);
    // One warning for each of the two out-of-range values.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

}  // namespace
}  // namespace engine
