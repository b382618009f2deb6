#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {

TEST(Log, CaptureSinkSeesEveryLevelInOrder) {
    CaptureLogSink capture;
    log::Info("one");
    log::Warning("two");
    log::Error("three");
    ASSERT_EQ(capture.entries().size(), 3u);
    EXPECT_EQ(capture.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.entries()[2].text, "three");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("two"));
}

TEST(Log, SinkRemovedOnDestruction) {
    auto capture = std::make_unique<CaptureLogSink>();
    capture.reset();
    log::SetStderrEnabled(false);
    log::Info("nobody listens");  // must not touch the destroyed sink
    log::SetStderrEnabled(true);
    SUCCEED();
}

}  // namespace engine
