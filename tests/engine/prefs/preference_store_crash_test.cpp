// A writer process killed with SIGKILL at random moments must lose nothing it had flushed, and every
// flush must be all-or-nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

constexpr int kSlots = 16;
constexpr int kBlobs = 3;

std::string SlotKey(int i) {
    return "slot" + std::to_string(i % kSlots);
}
std::string BlobKey(int i) {
    return "blob" + std::to_string(i % kBlobs);
}
// Values big enough that one flush spans several database pages.
std::string BlobValue(int i) {
    return std::string(300 + (i * 37) % 2000, static_cast<char>('a' + i % 26));
}

// Step i of the writer's history; every stored value is a function of the step that wrote it last.
void WriteStep(PreferenceStore& store, int i) {
    store.SetInt("counter", i);
    store.SetString("text", "value-" + std::to_string(i));
    store.SetFloat("half", static_cast<float>(i) * 0.5f);
    store.SetInt(SlotKey(i), i);
    store.SetString(BlobKey(i), BlobValue(i));
    if (i % 2 == 1) {
        store.SetInt("odd", i);
    } else {
        store.DeleteKey("odd");
    }
}

// The writer: continues the history from what the store holds and reports each step after its flush.
[[noreturn]] void RunWriter(const std::filesystem::path& file, int reportFd) {
    try {
        PreferenceStore store(file);
        for (int i = store.GetInt("counter", -1) + 1;; ++i) {
            WriteStep(store, i);
            if (!store.Flush()) {
                _exit(2);
            }
            if (write(reportFd, &i, sizeof i) != sizeof i) {
                _exit(3);
            }
        }
    } catch (...) {
        _exit(4);
    }
}

// The last step at or below `counter` that wrote the key of step `i`'s group, or -1.
int LastWriter(int counter, int group, int groups) {
    if (counter < group) {
        return -1;
    }
    return counter - ((counter - group) % groups);
}

// Checks that the store holds exactly the state after step `counter`.
void ExpectStateAfter(const PreferenceStore& store, int counter) {
    if (counter < 0) {
        EXPECT_TRUE(store.Entries().empty());
        return;
    }
    EXPECT_EQ(store.GetString("text"), "value-" + std::to_string(counter));
    EXPECT_EQ(store.GetFloat("half", -1.0f), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(store.HasKey("odd"), counter % 2 == 1);
    for (int group = 0; group < kSlots; ++group) {
        const int writer = LastWriter(counter, group, kSlots);
        EXPECT_EQ(store.GetInt("slot" + std::to_string(group), -1), writer) << "slot " << group;
    }
    for (int group = 0; group < kBlobs; ++group) {
        const int writer = LastWriter(counter, group, kBlobs);
        EXPECT_EQ(store.GetString("blob" + std::to_string(group)), writer < 0 ? "" : BlobValue(writer))
            << "blob " << group;
    }
}

TEST(PreferenceStoreCrash, KilledWriterKeepsEveryFlushedValue) {
    testing::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> reportsBeforeKill(0, 3);
    std::uniform_int_distribution<int> delayMicroseconds(0, 1500);
    CaptureLogSink log;

    int known = -1;  // the last step known to be flushed: reported, or found in the store
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, fds[1]);
        }
        close(fds[1]);
        int step = 0;
        for (int wanted = reportsBeforeKill(random);
             wanted > 0 && read(fds[0], &step, sizeof step) == sizeof step; --wanted) {
            known = step;
        }
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited by itself with status " << WEXITSTATUS(status);
        while (read(fds[0], &step, sizeof step) == sizeof step) {
            known = step;
        }
        close(fds[0]);

        PreferenceStore store(file);
        const int counter = store.GetInt("counter", -1);
        ASSERT_GE(counter, known);
        // A kill between a commit and its report loses only the report.
        ASSERT_LE(counter, known + 1);
        known = counter;
        ExpectStateAfter(store, counter);
        ASSERT_EQ(log.Count(LogLevel::Error), 0) << log.Texts(LogLevel::Error)[0];
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
    EXPECT_GT(known, 200);
}

}  // namespace
}  // namespace engine
