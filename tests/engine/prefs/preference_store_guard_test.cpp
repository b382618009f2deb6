// The store refuses what would lose progress: a second writer on the profile, a store that cannot
// be written, a store of a newer version; and keeps a failed flush for the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Kind = StoreError::Kind;

// Runs `body` in a child process and returns what it reports: empty for success, else what failed.
std::string RunInChild(const std::function<std::string()>& body) {
    // The child sends its verdict back through this pipe, because a failed gtest expectation
    // inside the child would not be seen by the parent.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child < 0) {
        return "no fork";
    }
    // An exception is turned into report text here, so it cannot unwind into the test runner that
    // the fork copied.
    if (child == 0) {
        close(pipeFds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("exception: ") + e.what();
        }
        const ssize_t written = write(pipeFds[1], report.data(), report.size());
        // Leaving with _exit skips destructors and exit handlers, so the child does not tear down
        // the fixture objects it shares in copy with the parent. A short write gives status 1.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent must close its own writing end. While it stays open, read would never see the end
    // of the data and the loop below would not finish.
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    // The pipe is drained before waitpid. A report larger than the pipe's buffer would otherwise
    // leave the child stuck in write and the parent stuck waiting for it.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that leaves early may have written nothing. This note makes the report non-empty, so
    // such a run cannot pass as a success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " (the child did not end normally)";
    }
    return report;
}

// The StoreError that opening `file` raises, or nullopt when it opens.
std::optional<StoreError> OpenError(const std::filesystem::path& file,
                                    PreferenceStore::OpenMode mode = PreferenceStore::OpenMode::ReadWrite) {
    // The store lives just inside the try, so a profile that opens is closed again before nullopt
    // is returned. Exceptions of other types pass through to the caller.
    try {
        PreferenceStore store(file, mode);
    } catch (const StoreError& error) {
        return error;
    }
    return std::nullopt;
}

// ASSERT_EQ returns from this helper alone, so the calling test goes on after a failed open, with
// the failure recorded.
void ExecOn(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// dir_ has to stay declared before file_, whose initializer uses it. Members are destroyed in
// reverse order, so the folder outlives the path and the log sink.
class StoreGuardTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite";
    CaptureLogSink log_;
};

TEST_F(StoreGuardTest, ASecondOpenInTheSameProcessIsRefusedWithTheHoldersPid) {
    auto first = std::make_unique<PreferenceStore>(file_);
    // Left unflushed on purpose: the value reaches the file when first is destroyed, which the
    // last check of this test relies on.
    first->SetInt("gold", 10);
    const auto error = OpenError(file_);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::InUse);
    EXPECT_EQ(error->holderPid(), getpid());
    EXPECT_EQ(error->reason(),
              "this profile is in use by another running game (pid " + std::to_string(getpid()) + ")");
    EXPECT_NE(std::string(error->what()).find(file_.string()), std::string::npos);
    // The lock file holds the holder's pid as decimal text and a newline, so pid 4321 reads
    // "4321\n". The refused open must not have changed it.
    EXPECT_EQ(ReadBytes(PreferenceStore::LockPath(file_)), std::to_string(getpid()) + "\n");
    first.reset();
    // Released with the store object: the next open gets it, with the unflushed gold flushed.
    PreferenceStore second(file_);
    EXPECT_EQ(second.GetInt("gold"), 10);
}

TEST_F(StoreGuardTest, AnotherProcessHoldingTheProfileIsNamedUntilItDies) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store(file_);
        const char byte = 1;
        // The byte goes out after the constructor has returned, so once the parent reads it the
        // profile is known to be held.
        if (write(ready[1], &byte, 1) != 1) {
            _exit(1);
        }
        // Sleeping here keeps the store object, and with it the hold on the profile, alive until
        // the parent's signal comes.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto error = OpenError(file_);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::InUse);
    EXPECT_EQ(error->holderPid(), child);
    // A reader is never refused.
    EXPECT_FALSE(OpenError(file_, PreferenceStore::OpenMode::ReadOnly));

    // SIGKILL runs no destructor, so the hold has to end with the process itself. Waiting for the
    // child first makes sure it is gone before the profile is opened again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(OpenError(file_));
}

TEST_F(StoreGuardTest, AStoreOfANewerVersionIsRefusedAndLeftUntouched) {
    {
        PreferenceStore store(file_);
        store.SetInt("GameSettings#goldCount", 5000);
    }
    // The store is closed by now, so this plain connection can raise the version in the file, from
    // the 1 this build reads to 7.
    ExecOn(file_, "PRAGMA user_version=7");
    // Both the file and its journal are kept for comparison, since in WAL mode a commit can sit in
    // the journal while the main file stays the same.
    const std::string bytes = ReadBytes(file_);
    const std::string journal = ReadBytes(file_.string() + "-wal");
    for (const auto mode : {PreferenceStore::OpenMode::ReadWrite, PreferenceStore::OpenMode::ReadOnly}) {
        const auto error = OpenError(file_, mode);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::NewerVersion);
        EXPECT_EQ(error->storeVersion(), 7);
        EXPECT_EQ(
            error->reason(),
            "this profile was written by a newer version of the game (store version 7); this game reads "
            "version 1");
    }
    EXPECT_EQ(ReadBytes(file_), bytes);
    EXPECT_EQ(ReadBytes(file_.string() + "-wal"), journal);
    // A newer store must not be taken for a damaged one: nothing in the folder may carry the name
    // of a copy moved aside.
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
        EXPECT_EQ(item.path().filename().string().find(".corrupt-"), std::string::npos) << item.path();
    }
    // The refusal reaches the caller as an exception and leaves no error in the log.
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// Permissions bind everyone but root, so the child gives root up first.
void BecomeAnOrdinaryUser() {
    // The group has to change first, because a process that has given up root may no longer change
    // its group. The status 2 shows up in RunInChild's report.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(2);
    }
}

TEST_F(StoreGuardTest, AStoreThatCannotBeWrittenIsRefusedAtOpenWithThePathAndTheReason) {
    // Each case pairs the modes for the folder and the file with a piece of text that the error
    // message must contain.
    struct Case {
        const char* name;
        mode_t folder;
        mode_t file;  // 0: no store yet
        const char* reason;
    };
    const Case cases[] = {
        {"a read-only file", 0777, 0444, "read-only"},
        {"a folder that takes no new file", 0555, 0, "cannot create the lock file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = dir / "profile";
        const auto file = folder / "prefs.sqlite";
        std::filesystem::create_directories(folder);
        if (c.file != 0) {
            { PreferenceStore(file).SetInt("gold", 1); }
            // The lock file was made by the user running the test. With it gone, the child can
            // create its own in the 0777 folder, so the refusal comes from the read-only store and
            // not from the lock.
            std::filesystem::remove(PreferenceStore::LockPath(file));
            for (const char* suffix : {"", "-wal", "-shm"}) {
                chmod((file.string() + suffix).c_str(), c.file);
            }
        }
        // The child must be able to pass through the outer folder. Otherwise it would fail there
        // and never reach the modes under test.
        chmod(dir.path().c_str(), 0755);
        chmod(folder.c_str(), c.folder);
        const std::string before = c.file != 0 ? ReadBytes(file) : std::string();
        // Rights are given up in a child because a process cannot take root back afterwards, and
        // the parent still has to restore the modes.
        const std::string report = RunInChild([&]() -> std::string {
            BecomeAnOrdinaryUser();
            const auto error = OpenError(file);
            if (!error) {
                return "opened";
            }
            const std::string what = error->what();
            if (error->kind() != Kind::NotWritable || what.find(file.string()) == std::string::npos ||
                what.find(c.reason) == std::string::npos) {
                return "wrong error: " + what;
            }
            return {};
        });
        EXPECT_EQ(report, "");
        // Gives the owner write permission on the folder again, which deleting its contents needs.
        chmod(folder.c_str(), 0755);
        if (c.file != 0) {
            EXPECT_EQ(ReadBytes(file), before);
        }
    }
}

TEST_F(StoreGuardTest, AFailedFlushStaysPendingIsCountedAndSucceedsLater) {
    { PreferenceStore(file_).SetInt("gold", 1); }
    // The child may write no byte beyond the files' present size, as on a disk that is full.
    const std::string report = RunInChild([&]() -> std::string {
        // Writing past the file size limit raises SIGXFSZ, which kills the process by default.
        // Once it is ignored, write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        CaptureLogSink log;
        PreferenceStore store(file_);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is the journal's present length, so appending to the journal fails. Just the
        // soft limit drops; the hard one stays, which lets an ordinary process raise the limit
        // again below.
        const rlimit full{static_cast<rlim_t>(std::filesystem::file_size(file_.string() + "-wal")),
                          limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        store.SetInt("gold", 2);
        store.SetString("blob", std::string(64 * 1024, 'x'));
        // The second Flush runs when the first has returned false, so passing this line means
        // exactly two failed attempts, the number checked next.
        if (store.Flush() || store.Flush()) {
            return "a flush went through on a full disk";
        }
        if (store.failedFlushCount() != 2 || !store.HasPendingChanges() ||
            log.Count(LogLevel::Error, file_.string()) != 2) {
            return "the failures were not counted and logged";
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        if (!store.Flush() || store.HasPendingChanges()) {
            return "the retry did not go through";
        }
        return {};
    });
    EXPECT_EQ(report, "");
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("gold"), 2);
    EXPECT_EQ(store.GetString("blob").size(), 64u * 1024u);
}

// A real full disk: a small tmpfs in a mount namespace of the child's own, where the machine allows it.
TEST_F(StoreGuardTest, AFullDiskIsRefusedAtOpenAndFailsFlushesUntilThereIsRoom) {
    const auto mountPoint = dir_ / "disk";
    std::filesystem::create_directories(mountPoint);
    const std::string report = RunInChild([&]() -> std::string {
        // The order matters: a mount namespace of its own, then private propagation, then the
        // tmpfs. This keeps the mount out of the rest of the system, and it vanishes with the
        // child. Where a step is not permitted, the test is skipped.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
            return "skip";
        }
        CaptureLogSink log;
        const auto file = mountPoint / "prefs.sqlite";
        const auto filler = mountPoint / "filler";
        {
            PreferenceStore store(file);
            store.SetInt("gold", 1);
            // Fill the disk up to the last block.
            const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(4096, 'f');
            // write takes blocks until no space is left, then returns -1 and ends the loop.
            while (write(fd, block.data(), block.size()) > 0) {
            }
            close(fd);
            store.SetString("blob", std::string(32 * 1024, 'x'));
            if (store.Flush() || store.failedFlushCount() != 1 || !store.HasPendingChanges()) {
                return "a flush went through on a full disk";
            }
            // Cutting the filler to 64 KiB leaves 192 KiB of the 256 KiB disk to the store's
            // files, enough for the pending 32 KiB value.
            std::filesystem::resize_file(filler, 64 * 1024);
            if (!store.Flush()) {
                return "the retry did not go through";
            }
        }
        // A fresh profile on a full disk: refused at open.
        const int fd = open(filler.c_str(), O_WRONLY | O_APPEND);
        const std::string block(1024, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
        // The folder "other" does not exist yet, so this open starts from nothing and has to find
        // room for its files.
        const auto error = OpenError(mountPoint / "other" / "prefs.sqlite");
        if (!error || error->kind() != Kind::NotWritable) {
            return error ? std::string("wrong error: ") + error->what() : "a profile opened on a full disk";
        }
        // Space is freed before the first profile is opened again, so that a full disk cannot be
        // what fails this last check.
        std::filesystem::remove(filler);
        PreferenceStore reread(file);
        return reread.GetString("blob").size() == 32u * 1024u ? "" : "the retried flush was lost";
    });
    // GTEST_SKIP in the child would not mark the parent's test, so the child reports a word and
    // the parent does the skipping.
    if (report == "skip") {
        GTEST_SKIP() << "no private mount of a tmpfs here; the injected full disk above covers the flushes";
    }
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace engine
