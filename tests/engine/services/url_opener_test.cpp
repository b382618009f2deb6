/*
 * Checks which addresses count as web URLs and what opening one does in launch and log-only modes.
 * The fixture writes a small shell script to act as the opener program, and the script records the
 * arguments it was given in a file beside itself. Tests read that file, or check that it is
 * absent, to learn whether the program ran. A captured log shows refusals and errors.
 */
#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(WebUrl, OnlyPlainHttpAndHttpsAddressesPass) {
    for (const char* good :
         {"http://example.com", "https://example.com/privacy-policy/en.html", "HTTPS://Example.COM/a?b=c#d",
          "http://[::1]:8080/", "https://user@host.org/", "https://example.com/a;b$(c)`d`"}) {
        // An empty optional means no problem was found. The scheme matches in either case, and
        // shell characters are acceptable in an address.
        EXPECT_EQ(WebUrlProblem(good), std::nullopt) << good;
    }
    for (const char* bad :
         {"", "example.com", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)", "http:///path",
          "https://", "http://@/", "http://:80/", "-https://example.com", "https://exa mple.com",
          "https://example.com/\n", "https://example.com/\x01", "https://example.com/\x7F",
          "https://пример.рф", " https://example.com"}) {
        EXPECT_NE(WebUrlProblem(bad), std::nullopt) << bad;
    }
    EXPECT_NE(WebUrlProblem(std::string_view("https://a.com/\0x", 16)), std::nullopt);
}

class UrlOpenerTest : public ::testing::Test {
protected:
    // A stand-in opener that records its argument count and arguments, one per line.
    std::string FakeOpener() {
        const auto script = dir_ / "fake-opener";
        // The record is written under a temporary name and then renamed, so a reader that sees the
        // ".out" file sees it complete.
        WriteBytes(script,
                   "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.tmp\" && mv "
                   "\"$0.tmp\" \"$0.out\"\n");
        chmod(script.c_str(), 0755);
        return script.string();
    }
    // The fake opener's record, once it has written it.
    std::string WaitForRecord(const std::string& opener) {
        const std::filesystem::path record = opener + ".out";
        // Polls for at most about 10 s (1000 waits of 10 ms), then reads whether or not the record
        // appeared.
        for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ReadBytes(record);
    }

    TempDir dir_;
    CaptureLogSink log_;
};

TEST_F(UrlOpenerTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    const std::string opener = FakeOpener();
    UrlOpener urls(UrlOpener::Mode::Launch, opener);
    // If a shell expanded this, ${IFS} would become a space and touch would create "pwned".
    const std::string url = "https://example.com/a;touch${IFS}" + (dir_ / "pwned").string() + "&b=$(id)";
    ASSERT_TRUE(urls.Open(url));
    EXPECT_EQ(WaitForRecord(opener), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
}

TEST_F(UrlOpenerTest, RefusedAddressesStartNothing) {
    const std::string opener = FakeOpener();
    UrlOpener urls(UrlOpener::Mode::Launch, opener);
    EXPECT_FALSE(urls.Open("file:///etc/passwd"));
    EXPECT_FALSE(urls.Open("https://example.com/\nsecond line"));
    EXPECT_EQ(log_.Count(LogLevel::Error, "refused"), 2);
    // Absence cannot be waited for, so a wrongly started script gets 50 ms to leave its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(opener + ".out"));
}

TEST_F(UrlOpenerTest, HeadlessOnlyLogs) {
    const std::string opener = FakeOpener();
    UrlOpener urls(UrlOpener::Mode::LogOnly, opener);
    EXPECT_TRUE(urls.Open("https://example.com/"));
    EXPECT_EQ(log_.Count(LogLevel::Info, "https://example.com/"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(opener + ".out"));
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAnError) {
    UrlOpener urls(UrlOpener::Mode::Launch, (dir_ / "no-such-opener").string());
    EXPECT_FALSE(urls.Open("https://example.com/"));
    EXPECT_EQ(log_.Count(LogLevel::Error, "no-such-opener"), 1);
}

}  // namespace
}  // namespace engine
