#include <gtest/gtest.h>

#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/log/Log.h"

namespace engine::openal {
namespace {

// Whatever the machine has: a sound card gives a working device at the game's rate and step; none
// gives no device and exactly one line saying the game runs silent.
TEST(OutputDeviceTest, OpensTheDefaultOutputOrSaysOnceThatTheGameRunsSilent) {
    CaptureLogSink log;
    const auto device = OpenOutputDevice();
    if (!device) {
        EXPECT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, "runs silent"), 1);
        return;
    }
    EXPECT_TRUE(device->connected());
    const AudioDeviceTiming timing = device->timing();
    EXPECT_EQ(timing.sampleRate, kOutputSampleRate);
    EXPECT_LE(3.0 * timing.updateFrames / timing.sampleRate, 0.020) << "three mixing steps buffered";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace engine::openal
