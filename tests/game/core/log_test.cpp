/*
 * Checks the logging front end by writing through it while a CaptureLogSink is alive and then
 * reading back the entries the sink collected. The tests cover the level, prefix and context of
 * written entries, the conditional checks that write an error only on failure, and formatting that
 * is skipped when no one reads the level. Sinks and the stderr settings are state shared with the
 * logger outside any test object, so the lifetime of a capture and the order of the stderr calls
 * decide what each expectation sees.
 */
#include "game/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"

namespace game {
namespace {

using engine::CaptureLogSink;
using engine::LogLevel;

// A scene object for entries to point at.
class LogWithContext : public ::testing::Test {
protected:
    engine::Engine world;
    // Must stay below world: members are initialized in declaration order, and this initializer
    // already calls into world.
    const engine::SceneObject* context = &world.CreateScene("Logging").CreateObject("Context");
};

struct Expected {
    // Used only for SCOPED_TRACE, so a failure names the row it came from.
    const char* name;
    void (*write)(std::string_view, Log::Context);
    std::optional<LogLevel> level;  // none: writes nothing
    const char* prefix;
};

// One table drives the twelve operations, which share a signature and so fit one function pointer
// type. The rows without a level are the plain assertions, which write nothing even though they
// are given text and a context.
TEST_F(LogWithContext, EveryOperationWritesItsLevelAndPrefixWithTheContext) {
    const Expected table[] = {
        {"Info", &Log::Info, LogLevel::Info, ""},
        {"Warning", &Log::Warning, LogLevel::Warning, ""},
        {"Error", &Log::Error, LogLevel::Error, "Error: "},
        {"Assertion", &Log::Assertion, std::nullopt, ""},
        {"EditorInfo", &Log::EditorInfo, LogLevel::Info, ""},
        {"EditorWarning", &Log::EditorWarning, LogLevel::Warning, ""},
        {"EditorError", &Log::EditorError, LogLevel::Error, "Error: "},
        {"EditorAssertion", &Log::EditorAssertion, std::nullopt, ""},
        {"DebugInfo", &Log::DebugInfo, LogLevel::Info, ""},
        {"DebugWarning", &Log::DebugWarning, LogLevel::Warning, ""},
        {"DebugError", &Log::DebugError, LogLevel::Error, "Error: "},
        {"DebugAssertion", &Log::DebugAssertion, std::nullopt, ""},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.name);
        // A new sink for each row, so entries written by earlier rows cannot count towards this
        // one.
        CaptureLogSink capture;
        row.write("abc", context);
        if (!row.level) {
            EXPECT_TRUE(capture.entries().empty());
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below index entry 0 and must not run on an
        // empty list.
        ASSERT_EQ(capture.entries().size(), 1u);
        EXPECT_EQ(capture.entries()[0].level, *row.level);
        EXPECT_EQ(capture.entries()[0].text, std::string(row.prefix) + "abc");
        EXPECT_EQ(capture.entries()[0].context, context);
        EXPECT_EQ(capture.entries()[0].contextName, "Context");
    }
}

// The first group holds only conditions that pass and must leave the capture empty; the second
// holds only failing ones. The null checks are given a raw pointer, a unique_ptr and an empty
// optional, so they have to work with different nullable types.
TEST_F(LogWithContext, ChecksWriteAnErrorOnlyWhenTheyFail) {
    CaptureLogSink capture;
    int value = 0;
    const int* present = &value;
    const int* missing = nullptr;
    const auto owned = std::make_unique<int>(1);
    const std::optional<int> empty;

    Log::AssertIfTrue(false, "t");
    Log::AssertIfFalse(true, "f");
    Log::AssertIfNull(present, "n");
    Log::AssertIfNull(owned, "n");
    Log::AssertIfNotNull(missing, "nn");
    EXPECT_TRUE(capture.entries().empty());

    Log::AssertIfTrue(true, "t1", context);
    Log::AssertIfFalse(false, "f1");
    Log::AssertIfNull(missing, "n1");
    Log::AssertIfNull(empty, "n2");
    Log::AssertIfNotNull(present, "nn1");
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: t1", "Error: f1", "Error: n1", "Error: n2", "Error: nn1"}));
    EXPECT_EQ(capture.entries()[0].context, context);
    EXPECT_EQ(capture.entries().size(), 5u);
}

// A handle whose object was destroyed yields nullptr from get(), yet the null checks treat it as
// set; only a handle that never pointed at anything counts as null. Code that needs a living
// object therefore has to test get() itself.
TEST_F(LogWithContext, AnEngineHandleIsTestedItselfNotWhetherItsObjectLives) {
    CaptureLogSink capture;
    engine::Scene& gone = world.CreateScene("Gone");
    const engine::Ref<engine::SceneObject> destroyed(gone.CreateObject("Destroyed"));
    world.UnloadScene(gone);  // between frames: at once
    ASSERT_EQ(destroyed.get(), nullptr);
    const engine::Ref<engine::SceneObject> unset;

    Log::AssertIfNull(destroyed, "destroyed is null");
    Log::AssertIfNotNull(unset, "unset is not null");
    EXPECT_TRUE(capture.entries().empty());
    Log::AssertIfNotNull(destroyed, "destroyed is set");
    Log::AssertIfNull(unset, "unset is null");
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: destroyed is set", "Error: unset is null"}));
}

// Counts how often it is formatted.
struct Counted {
    int* formatted;
};

}  // namespace
}  // namespace game

// A specialization of a fmt template cannot be declared inside game, which is why the namespaces
// are closed above and reopened below.
template <>
struct fmt::formatter<game::Counted> : fmt::formatter<int> {
    auto format(const game::Counted& value, format_context& context) const {
        // Increments before printing, so the printed number is the count including this
        // formatting: the first one prints 1.
        return fmt::formatter<int>::format(++*value.formatted, context);
    }
};

namespace game {
namespace {

TEST(FormatInfo, FormatsOnlyWhenTheLogIsRead) {
    int formatted = 0;
    // With stderr off and no capture alive, nothing reads Info, so the next call must leave the
    // counter at 0.
    engine::log::SetStderrEnabled(false);
    Log::FormatInfo("nobody reads {}", Counted{&formatted});
    EXPECT_FALSE(engine::log::Reads(LogLevel::Info));
    EXPECT_EQ(formatted, 0);
    {
        CaptureLogSink log;
        EXPECT_TRUE(engine::log::Reads(LogLevel::Info));
        Log::FormatInfo("read {}", Counted{&formatted});
        // The 1 also proves that the unread call above never formatted its argument; otherwise
        // this would be "read 2".
        EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"read 1"});
    }
    engine::log::SetStderrEnabled(true);
    engine::log::SetStderrLevel(LogLevel::Info);
    EXPECT_TRUE(engine::log::Reads(LogLevel::Info));
    // Raising the level to Warning stops Info from being read while Warning still is, so the
    // threshold itself is included.
    engine::log::SetStderrLevel(LogLevel::Warning);
    EXPECT_FALSE(engine::log::Reads(LogLevel::Info));
    EXPECT_TRUE(engine::log::Reads(LogLevel::Warning));
}

}  // namespace
}  // namespace game
