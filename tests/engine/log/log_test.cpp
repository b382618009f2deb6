/*
 * Checks how a logged message spreads to every registered sink and to standard error.
 * CaptureLogSink listens from construction to destruction, while CountingSink is added and removed
 * by hand. The sinks are state shared by the whole process, so a sink has to be unregistered
 * before it dies.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Counts what reaches it; registered by hand.
struct CountingSink final : LogSink {
    std::vector<std::string> texts;
    void Write(const LogEntry& entry) override { texts.push_back(entry.text); }
};

TEST(Log, ASinkHearsOnlyWhileItIsRegistered) {
    CaptureLogSink outer;
    CountingSink counting;
    log::AddSink(&counting);
    log::AddSink(&counting);  // once is enough
    {
        CaptureLogSink inner;
        log::Info("both");
        ASSERT_EQ(inner.entries().size(), 1u);
        EXPECT_EQ(inner.entries()[0].text, "both");
    }
    log::RemoveSink(&counting);
    log::Warning("outer only");  // must not reach the destroyed capture or the removed sink
    // One "both" after two AddSink calls shows that the second was ignored, and a single
    // RemoveSink was enough to silence the sink.
    EXPECT_EQ(counting.texts, std::vector<std::string>{"both"});
    ASSERT_EQ(outer.entries().size(), 2u);
    EXPECT_EQ(outer.entries()[1].level, LogLevel::Warning);
    EXPECT_EQ(outer.entries()[1].text, "outer only");
}

TEST(Log, StandardErrorIsMutedWhileACaptureLivesAndGetsWarningsAndAbove) {
    log::SetStderrLevel(LogLevel::Warning);
    {
        CaptureLogSink capture;
        ::testing::internal::CaptureStderr();
        // An error is above the Warning level set earlier, so only the living capture can be
        // keeping it off standard error.
        log::Error("muted");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    ::testing::internal::CaptureStderr();
    log::Info("below the level");
    log::Warning("heard");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] heard\n");
}

}  // namespace engine
