#include "engine/audio/MediaRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace engine {
namespace {

using namespace engine::testing;

// Polls like a routine does, a frame at a time.
void WaitDone(MediaRequest& request) {
    while (!request.isDone()) {
        std::this_thread::yield();
    }
}

TEST(MediaRequestTest, ReadsAWavFileFromAFileUrl) {
    TempDir dir;
    WriteBytes(dir / "Sounds" / "start0.wav", Wav(1, 1, 11025, 16, Pcm16({16384})));
    MediaRequest request("file://" + (dir / "Sounds" / "start0.wav").string());
    WaitDone(request);
    EXPECT_EQ(request.error(), "");
    ASSERT_NE(request.clip(), nullptr);
    EXPECT_EQ(request.clip()->name(), "start0");
    EXPECT_EQ(request.clip()->sampleRate(), 11025);
    EXPECT_TRUE(request.isDone());
}

TEST(MediaRequestTest, FailuresCompleteWithTheirErrorAndNoClip) {
    TempDir dir;
    WriteBytes(dir / "broken.wav", "RIFF");
    const std::string missing = (dir / "missing.wav").string();
    const std::string broken = (dir / "broken.wav").string();
    const struct {
        std::string url;
        std::string error;
    } cases[] = {
        {"https://example.com/start3.wav", "unsupported URL scheme"},
        {"start3.wav", "unsupported URL scheme"},
        {"file://host/start3.wav", "a file URL needs an absolute path without a host"},
        {"file://" + missing, missing + ": cannot open the file"},
        {"file://" + broken, broken + ": not a RIFF WAVE file"},
        {"file://" + dir.path().string(), dir.path().string() + ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        MediaRequest request(c.url);
        WaitDone(request);
        EXPECT_EQ(request.url(), c.url);
        EXPECT_EQ(request.error(), c.error);
        EXPECT_EQ(request.clip(), nullptr);
    }
}

}  // namespace
}  // namespace engine
