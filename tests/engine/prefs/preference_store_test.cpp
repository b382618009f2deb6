/*
 * Exercises a preference store from outside: reading back, type conversion, deletion, flushing,
 * write groups, and what happens to damaged or locked files. Many tests write through one store
 * object, let its destructor flush, and open the same path again, so that the values read come
 * from disk and not from memory. A plain SQLite connection plays another program: it plants values
 * the setters cannot produce, or holds a lock that makes a flush fail. An open writing store holds
 * its profile, so tests that inspect the file meanwhile use a read-only store or SQLite itself.
 * Captured log messages are counted to tell silent outcomes from reported ones.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Type = PreferenceStore::Entry::Type;

// file_ is built from dir_, so dir_ must stay declared first. Each test gets fresh members, and so
// starts with no store file and an empty log.
class PreferenceStoreTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::filesystem::path file_ = dir_ / "prefs.sqlite";
    CaptureLogSink log_;
};

// Runs SQL on a file through a connection of its own (someone else's program, or a test's inspection).
void ExecOn(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocates the message and the caller has to free it. After a success the
    // pointer is null, and freeing null does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Replaces a store with other bytes, as a damaged or foreign file would; the store's journal goes with it.
void ReplaceStoreFile(const std::filesystem::path& file, std::string_view bytes) {
    // A journal left behind could be read together with the new bytes, and its old pages might
    // hide the damage the test wants to show.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    WriteBytes(file, bytes);
}

TEST_F(PreferenceStoreTest, ValuesReadBackAtOnceAndAfterReopen) {
    // The length 3 is needed: built from the literal alone, the string would end at the zero byte
    // and hold just "a".
    const std::string nul("a\0b", 3);
    // Pasted into a statement as text, this would close the quote and empty the table. It must
    // come back unchanged both as a key and as a value.
    const std::string injection = "x'); DELETE FROM prefs; --";
    {
        PreferenceStore store(file_);
        store.SetInt("min", std::numeric_limits<int>::min());
        store.SetInt("max", std::numeric_limits<int>::max());
        // The smallest positive float is lost by a conversion that rounds tiny numbers to zero,
        // and 1/3 below by one that keeps too few digits.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("third", 1.0f / 3.0f);
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetString("empty", "");
        store.SetString("cyrillic", "Привет, мир");
        store.SetString(nul, nul);
        store.SetString(injection, injection);
        // These two reads come before the flush, so a value must be visible as soon as it is set.
        EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
        EXPECT_EQ(store.GetString(injection), injection);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string is a value: the default must not replace it as it would for an absent
    // key.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("cyrillic"), "Привет, мир");
    EXPECT_EQ(store.GetString(nul), nul);
    EXPECT_EQ(store.GetString(injection), injection);
    // Nine keys were set, the one with a zero byte and the one with SQL text among them. A key cut
    // short or run as SQL would upset the count or the reads above.
    EXPECT_EQ(store.Entries().size(), 9u);
    EXPECT_EQ(log_.entries().size(), 0u);
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    // An absent key is a normal case and logs nothing, unlike a value that is there but does not
    // convert.
    EXPECT_EQ(log_.entries().size(), 0u);
}

TEST_F(PreferenceStoreTest, AValueThatDoesNotConvertGivesTheDefaultAndWarns) {
    struct Case {
        const char* name;
        const char* sql;  // the value as another program (or an older build) left it
        Type read;
    };
    // Each value fails for its own reason. 5000000000 is above the int maximum of 2147483647.
    // 16777217 is 2^24 + 1, which a float's 24-bit significand would round to 16777216. 1e300 is
    // far beyond the largest float, about 3.4e38. Text has to be a number as a whole, so the
    // leading blank in ' 5' is enough to refuse it.
    const Case cases[] = {
        {"a fraction read as an int", "5.5", Type::Int},
        {"an int beyond 32 bits read as an int", "5000000000", Type::Int},
        {"an int a float cannot hold read as a float", "16777217", Type::Float},
        {"a real beyond the float range read as a float", "1e300", Type::Float},
        {"a word read as an int", "'abc'", Type::Int},
        {"a number with a blank read as an int", "' 5'", Type::Int},
        {"a word read as a float", "'fast'", Type::Float},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        { PreferenceStore(file).SetInt("other", 1); }
        // The row goes in through SQL because the typed setters could not write some of these
        // values, such as an integer wider than 32 bits.
        ExecOn(file, (std::string("INSERT INTO prefs VALUES('key', ") + c.sql + ")").c_str());
        PreferenceStore store(file);
        // Cleared after the open, so the count below covers just the reads of this case.
        log_.Clear();
        if (c.read == Type::Int) {
            EXPECT_EQ(store.GetInt("key", -1), -1);
            EXPECT_EQ(store.TryGetInt("key"), std::nullopt);
        } else {
            EXPECT_EQ(store.GetFloat("key", -1.0f), -1.0f);
            EXPECT_EQ(store.TryGetFloat("key"), std::nullopt);
        }
        // Two reads failed above, one with a default and one returning nullopt, yet a single
        // warning is expected.
        ASSERT_EQ(log_.Count(LogLevel::Warning), 1);
        const std::string warning = log_.Texts(LogLevel::Warning)[0];
        EXPECT_NE(warning.find("'key'"), std::string::npos) << warning;
        // The warning has to name the type held as well as the type asked for, so that the
        // mismatch can be understood from the log alone.
        EXPECT_NE(warning.find(ToString(store.Find("key")->type)), std::string::npos) << warning;
        EXPECT_NE(warning.find(ToString(c.read)), std::string::npos) << warning;
        // The value itself is kept as it was, and a flush leaves it alone.
        const auto held = store.Find("key");
        // Changing another key gives the flush something to write, which shows that it does not
        // rewrite or drop the value that failed to convert.
        store.SetInt("other", 2);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(PreferenceStore(file, PreferenceStore::OpenMode::ReadOnly).Find("key"), held);
    }
}

TEST_F(PreferenceStoreTest, ValuesOfAnotherTypeConvertWhereNothingIsLost) {
    {
        PreferenceStore store(file_);
        store.SetInt("int", 5);
        store.SetFloat("float", 5000.0f);
        store.SetFloat("half", 0.5f);
        store.SetString("text", "5000");
        store.SetString("real text", "2.5");
        store.SetString("integral text", "5000.0");
        // 16777216 is 2^24, which a float holds exactly, so the read as a float succeeds. One
        // more, 16777217, is refused in the test above.
        store.SetInt("big", 16777216);
    }
    // Neither value fits the setters: 5000000000 is wider than an int, and 0.1 is stored here as a
    // double.
    ExecOn(file_, "INSERT INTO prefs VALUES('wide', 5000000000), ('double', 0.1)");
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetFloat("int"), 5.0f);
    EXPECT_EQ(store.GetString("int"), "5");
    EXPECT_EQ(store.GetInt("float"), 5000);
    EXPECT_EQ(store.GetString("half"), "0.5");
    EXPECT_EQ(store.GetInt("text"), 5000);
    EXPECT_EQ(store.GetFloat("text"), 5000.0f);
    EXPECT_EQ(store.GetFloat("real text"), 2.5f);
    // Text with a fraction part still reads as an int when that part is zero: "5000.0" gives 5000,
    // while 5.5 is refused in the test above.
    EXPECT_EQ(store.GetInt("integral text"), 5000);
    EXPECT_EQ(store.GetFloat("big"), 16777216.0f);
    EXPECT_EQ(store.GetString("wide"), "5000000000");
    // Reading a real as a float may round to the nearest float. The double 0.1 is not exactly
    // 0.1f, but this is accepted without a warning, unlike an integer that would change.
    EXPECT_EQ(store.GetFloat("double"), 0.1f);
    EXPECT_EQ(log_.entries().size(), 0u);
    // A wide integer survives untouched, and can be copied aside whole.
    store.CopyKey("wide", "wide#copy");
    // The copy keeps the integer type and all ten digits, although GetInt could not return this
    // number.
    EXPECT_EQ(store.Find("wide#copy"), (PreferenceStore::Entry{"wide#copy", Type::Int, "5000000000"}));
    EXPECT_EQ(store.Find("double")->text, "0.1");
}

TEST_F(PreferenceStoreTest, DeletionsAreDurableAfterFlush) {
    {
        PreferenceStore store(file_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.Flush();
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        // Deleting a key that does not exist is allowed and must not disturb the flush that
        // follows.
        store.DeleteKey("never there");
        store.Flush();
    }
    {
        PreferenceStore store(file_);
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        // The clearing and the later write go out in one flush. The rows have to be removed before
        // "after" is written, or the new value would be lost with the old ones.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("after", 9);  // a write after DeleteAll survives the same flush
        store.Flush();
    }
    {
        PreferenceStore store(file_);
        ASSERT_EQ(store.Entries().size(), 1u);
        EXPECT_EQ(store.GetInt("after"), 9);
        store.DeleteAll();  // alone: nothing else is pending
        // A pending clear counts as a change by itself. A flush that looked just for changed keys
        // would skip it, and the old row would be back at the next open.
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_TRUE(PreferenceStore(file_).Entries().empty());
}

TEST_F(PreferenceStoreTest, SettingAKeyReplacesItsType) {
    {
        PreferenceStore store(file_);
        // Both writes are pending at the same time for one key. The later one wins with its type,
        // so a single Float entry is left and no trace of the string.
        store.SetString("k", "text");
        store.SetFloat("k", 1.5f);
    }  // the destructor flushes what is pending
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetFloat("k"), 1.5f);
    EXPECT_EQ(store.Entries(), (std::vector<PreferenceStore::Entry>{{"k", Type::Float, "1.5"}}));
}

TEST_F(PreferenceStoreTest, EntriesAreSortedWithTheirTextAndType) {
    PreferenceStore store(file_);
    // The keys are set in the order b, c, a, so the sorted result cannot come from the order of
    // the calls.
    store.SetString("b", "two");
    store.SetFloat("c", 0.1f);
    store.SetInt("a", -4);
    // The text of a float is the short form that reads back to the same float: 0.1f gives "0.1",
    // not the longer digits of its exact value.
    const std::vector<PreferenceStore::Entry> expected{
        {"a", Type::Int, "-4"}, {"b", Type::String, "two"}, {"c", Type::Float, "0.1"}};
    EXPECT_EQ(store.Entries(), expected);
}

TEST_F(PreferenceStoreTest, NanIsRefusedAndDoesNotBlockLaterFlushes) {
    PreferenceStore store(file_);
    store.SetFloat("f", 1.0f);
    // SQLite stores a bound NaN as NULL, which is none of the store's types. The setter therefore
    // refuses it with one logged error, and the earlier 1.0 stays in place.
    store.SetFloat("f", std::nanf(""));
    EXPECT_EQ(log_.Count(LogLevel::Error, "'f'"), 1);
    EXPECT_EQ(store.GetFloat("f"), 1.0f);
    // The flush succeeds because the refused value never joined the pending changes.
    EXPECT_TRUE(store.Flush());
}

// The store skips the value column's type check for its own writes, which only bind integers, reals
// and text; the file still refuses any other type from another program.
TEST_F(PreferenceStoreTest, AnotherWriterCannotStoreAValueOfAnotherType) {
    {
        PreferenceStore store(file_);
        store.SetInt("i", 7);
        store.SetFloat("f", 0.5f);
        store.SetString("s", "text");
        ASSERT_TRUE(store.Flush());

        // The store is still open here. Its hold on the profile keeps out a second writing store,
        // but not a plain SQLite connection.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        // x'00' is a blob, a type the store never binds. The table definition in the file has to
        // reject it, since this connection does not go through the store's code.
        EXPECT_EQ(sqlite3_exec(other, "INSERT INTO prefs(key, value) VALUES('b', x'00')", nullptr, nullptr,
                               nullptr),
                  SQLITE_CONSTRAINT);
        // The extended code tells that a CHECK refused the row, and not some other constraint such
        // as a duplicate key.
        EXPECT_EQ(sqlite3_extended_errcode(other), SQLITE_CONSTRAINT_CHECK);
        sqlite3_close(other);

        // The store writes once more after the refused insert, to show that the other program's
        // failure has not upset its own connection.
        store.SetInt("i", 8);
        ASSERT_TRUE(store.Flush());
    }
    const PreferenceStore reread(file_);
    EXPECT_EQ(reread.GetInt("i"), 8);
    EXPECT_EQ(reread.GetFloat("f"), 0.5f);
    EXPECT_EQ(reread.GetString("s"), "text");
    EXPECT_FALSE(reread.HasKey("b"));
}

TEST_F(PreferenceStoreTest, ObserversSeeEveryWriteUntilRemoved) {
    PreferenceStore store(file_);
    std::vector<std::string> seen;
    const auto token = store.AddWriteObserver([&](const PreferenceStore::Write& write) {
        using Kind = PreferenceStore::Write::Kind;
        const char* kind = write.kind == Kind::Set ? "set" : write.kind == Kind::Delete ? "delete" : "clear";
        // Each event becomes one line of kind, key and text. A deletion has no text and gives
        // "delete gold=", and a clear has neither key nor text, hence "clear =".
        seen.push_back(std::string(kind) + " " + std::string(write.key) + "=" + std::string(write.text));
    });
    store.SetInt("gold", 10);
    store.SetFloat("time", 9.25f);
    store.DeleteKey("gold");
    // No event is expected for this call: deleting a key that is not there changes nothing, so the
    // list below goes straight from the deletion of gold to the clear.
    store.DeleteKey("absent");
    store.DeleteAll();
    // The token returned by AddWriteObserver picks the observer to remove. The write after it must
    // leave no line in the list.
    store.RemoveWriteObserver(token);
    store.SetInt("unseen", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"set gold=10", "set time=9.25", "delete gold=", "clear ="}));
}

TEST_F(PreferenceStoreTest, FailedFlushKeepsTheChangesPending) {
    PreferenceStore store(file_);
    store.SetInt("k", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps other writers out, so the store cannot
    // commit until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log_.Count(LogLevel::Error, file_.string()), 1);
    EXPECT_EQ(store.failedFlushCount(), 1);
    // The change must survive the failed attempt, because the retry below passes no value again
    // and relies on what is still pending.
    EXPECT_TRUE(store.HasPendingChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasPendingChanges());
    // The count is a running total of failures: the successful retry does not set it back to zero.
    EXPECT_EQ(store.failedFlushCount(), 1);
    EXPECT_EQ(PreferenceStore(file_, PreferenceStore::OpenMode::ReadOnly).GetInt("k"), 1);
}

TEST_F(PreferenceStoreTest, AWriteGroupCommitsOnceAtTheEndOfTheOutermostGroup) {
    PreferenceStore store(file_);
    // Opens a separate read-only store for each question, so the answer shows what is committed
    // and not what the writing store holds in memory.
    const auto durable = [&](std::string_view key) {
        return PreferenceStore(file_, PreferenceStore::OpenMode::ReadOnly).HasKey(key);
    };
    {
        PreferenceStore::WriteGroup outer(store);
        store.SetInt("gold", 100);
        // Inside a group Flush returns true without writing anything; the commit waits for the
        // group's end. True here does not mean that the value is on disk.
        EXPECT_TRUE(store.Flush());
        {
            PreferenceStore::WriteGroup inner(store);
            store.SetInt("level", 2);
            store.Flush();
        }
        // The inner group has ended by now, yet nothing is committed: just the end of the
        // outermost group writes.
        EXPECT_FALSE(durable("gold"));
        EXPECT_FALSE(durable("level"));
        EXPECT_TRUE(store.HasPendingChanges());
        store.SetInt("games", 1);
    }
    // All three keys arrive together, including "games", which was set after the last explicit
    // Flush. The end of the group commits without being asked.
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_TRUE(durable("gold"));
    EXPECT_TRUE(durable("level"));
    EXPECT_TRUE(durable("games"));
}

TEST_F(PreferenceStoreTest, AGroupWhoseCommitFailsKeepsEverythingPending) {
    PreferenceStore store(file_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // The lock is taken before the group starts, so the commit at the closing brace below is the
    // one that fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PreferenceStore::WriteGroup group(store);
        store.SetInt("gold", 100);
        store.SetInt("level", 2);
    }
    // The group's end has no return value to report the failure. It shows in the counter and in
    // the changes that are still pending.
    EXPECT_EQ(store.failedFlushCount(), 1);
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetInt("gold"), 100);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // An ordinary flush after the group writes what the group could not, so a failed group needs
    // no setting again.
    ASSERT_TRUE(store.Flush());
    const PreferenceStore reread(file_, PreferenceStore::OpenMode::ReadOnly);
    EXPECT_EQ(reread.GetInt("gold"), 100);
    EXPECT_EQ(reread.GetInt("level"), 2);
}

TEST_F(PreferenceStoreTest, AProcessKilledInsideAGroupKeepsNoneOfIt) {
    { PreferenceStore(file_).SetInt("gold", 1); }
    // The store on the line above was a temporary and has already let go of the profile, so the
    // child can open it for writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore store(file_);
        PreferenceStore::WriteGroup group(store);
        store.SetInt("gold", 2);
        // These flushes fall inside the group and are put off. If one did commit, the parent would
        // find gold at 2.
        store.Flush();
        store.SetInt("level", 1);
        store.Flush();
        // SIGKILL leaves no chance for destructors, so neither the group nor the store gets to
        // commit. A normal exit from this scope would write both values.
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child. Had it left through _exit, the checks below would
    // prove nothing about a killed process.
    ASSERT_TRUE(WIFSIGNALED(status));
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("gold"), 1);
    EXPECT_FALSE(store.HasKey("level"));
}

TEST_F(PreferenceStoreTest, AReadOnlyStoreReadsAndRefusesWrites) {
    // A reader cannot start a new profile: with no file present the open throws, and the next
    // check makes sure that none was created on the way.
    EXPECT_THROW(PreferenceStore(file_, PreferenceStore::OpenMode::ReadOnly), StoreError);
    EXPECT_FALSE(std::filesystem::exists(file_));
    {
        PreferenceStore writer(file_);
        writer.SetString("name", "ann");
        writer.Flush();
        // The writer holds the profile; a reader still gets in.
        PreferenceStore reader(file_, PreferenceStore::OpenMode::ReadOnly);
        EXPECT_EQ(reader.GetString("name"), "ann");
        // Writing through a read-only store is a mistake in the calling code, so it throws
        // std::logic_error, where a profile that cannot be opened gives a StoreError.
        EXPECT_THROW(reader.SetInt("k", 1), std::logic_error);
        EXPECT_THROW(reader.DeleteAll(), std::logic_error);
        // With nothing ever pending in a reader, Flush has no work and reports success.
        EXPECT_TRUE(reader.Flush());
    }
    // Taken after both stores have closed, so the comparison covers just the opening and closing
    // of one more reader.
    const std::string bytes = ReadBytes(file_);
    { PreferenceStore reader(file_, PreferenceStore::OpenMode::ReadOnly); }
    EXPECT_EQ(ReadBytes(file_), bytes);
}

TEST_F(PreferenceStoreTest, BadFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*make)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::filesystem::path& file) {
             std::string bytes;
             for (int i = 0; i < 5000; ++i) {
                 // A fixed formula gives the same bytes in each run. They start 0, 138, so the
                 // file does not begin with the text that marks an SQLite database.
                 bytes.push_back(static_cast<char>((i * 7919) % 251));
             }
             WriteBytes(file, bytes);
         }},
        {"someone else's database",
         [](const std::filesystem::path& file) {
             // This is a sound SQLite file without the store's table. It must be set aside whole,
             // not extended with a prefs table.
             ExecOn(file,
                    "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('Ann', '1');");
         }},
        {"a truncated store",
         [](const std::filesystem::path& file) {
             {
                 PreferenceStore store(file);
                 // About 200,000 bytes of values spread over many pages, so that half of the file
                 // ends well inside the data.
                 for (int i = 0; i < 2000; ++i) {
                     store.SetString("key" + std::to_string(i), std::string(100, 'x'));
                 }
             }
             const std::string bytes = ReadBytes(file);
             ReplaceStoreFile(file, std::string_view(bytes).substr(0, bytes.size() / 2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        c.make(file);
        const std::string original = ReadBytes(file);
        // Making the file may itself have logged something. The single error counted below must
        // come from opening it.
        log_.Clear();
        {
            PreferenceStore store(file);
            EXPECT_TRUE(store.Entries().empty());
            store.SetInt("fresh", 1);
        }
        ASSERT_EQ(log_.Count(LogLevel::Error), 1);
        EXPECT_NE(log_.Texts(LogLevel::Error)[0].find(file.string()), std::string::npos);

        std::vector<std::filesystem::path> moved;
        for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = item.path().filename().string();
            // The bad file's journal files may be moved along with it under the same prefix. They
            // are left out, so that exactly one main file is counted.
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                moved.push_back(item.path());
            }
        }
        ASSERT_EQ(moved.size(), 1u);
        // The moved copy has to match byte for byte, so whatever was in the file can still be
        // recovered by hand.
        EXPECT_EQ(ReadBytes(moved[0]), original);

        log_.Clear();
        // The second open finds a good store: it keeps the value written after the move and logs
        // nothing, so the recovery happens once and not at each start.
        EXPECT_EQ(PreferenceStore(file).GetInt("fresh"), 1);
        EXPECT_EQ(log_.entries().size(), 0u);
    }
}

TEST_F(PreferenceStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
    for (int i = 0; i < 3; ++i) {
        // Each round overwrites the fresh store made by the round before with different bad bytes,
        // so three files have to be set aside under the same base name.
        ReplaceStoreFile(file_, "not a database, take " + std::to_string(i) + std::string(600, '!'));
        PreferenceStore store(file_);
    }
    int copies = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
        // The comparison gives true or false and adds 1 or 0, so the sum is the number of names
        // that contain the mark.
        copies += item.path().filename().string().find(".corrupt-") != std::string::npos;
    }
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(log_.Count(LogLevel::Error), 3);
}

TEST_F(PreferenceStoreTest, AStoreLockedByAnotherProgramIsLeftAlone) {
    { PreferenceStore(file_).SetInt("kept", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE still lets others read. Exclusive locking mode is set as well,
    // so that the store cannot even look into the file while it opens.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // A locked file is not a damaged one. The open has to throw, with no error logged, instead of
    // moving the profile aside and starting an empty one.
    EXPECT_THROW(PreferenceStore{file_}, std::runtime_error);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT alone does not give up the file lock. Closing the
    // connection does, which the last open here depends on.
    sqlite3_close(other);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
    EXPECT_EQ(PreferenceStore(file_).GetInt("kept"), 1);
}

TEST_F(PreferenceStoreTest, AnUnusablePathThrows) {
    // A regular file stands where the folder should be. No folder can be created below it,
    // whatever rights the test runs with, so this also holds for root.
    WriteBytes(dir_ / "plain-file", "x");
    EXPECT_THROW(PreferenceStore(dir_ / "plain-file" / "prefs.sqlite"), std::runtime_error);
}

TEST(PreferenceStorePath, DefaultPathFollowsTheDataHome) {
    // HOME is set for the whole test, as the base that the second and third cases fall back to.
    testing::ScopedEnv home("HOME", "/home/tester");
    {
        testing::ScopedEnv xdg("XDG_DATA_HOME", "/data/here");
        EXPECT_EQ(PreferenceStore::DefaultPath("game"), "/data/here/game/prefs.sqlite");
    }
    {
        // A relative XDG_DATA_HOME is ignored, as if it were not set. Otherwise the place of the
        // profile would depend on the folder the game was started from.
        testing::ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(PreferenceStore::DefaultPath("game"), "/home/tester/.local/share/game/prefs.sqlite");
    }
    testing::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(PreferenceStore::DefaultPath("game"), "/home/tester/.local/share/game/prefs.sqlite");
}

}  // namespace
}  // namespace engine
