#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// Why a store could not be opened. The file is left exactly as it was in every case.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        InUse,         // another store object, in this process or another, holds the profile
        NotWritable,   // the folder, the file or the disk refuses writes
        NewerVersion,  // written by a newer version of the game
        Unreadable,    // cannot be read at all (read-only mode: missing or damaged too)
    };

    StoreError(Kind kind, std::filesystem::path path, std::string reason, long holderPid = 0,
               int storeVersion = 0);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }
    // The reason alone, without the path: for InUse and NewerVersion a sentence for the player.
    const std::string& reason() const { return reason_; }
    // InUse: the process id written into the lock file by the holder (0 when it could not be read).
    long holderPid() const { return holderPid_; }
    // NewerVersion: the version the file was written with.
    int storeVersion() const { return storeVersion_; }

private:
    Kind kind_;
    std::filesystem::path path_;
    std::string reason_;
    long holderPid_;
    int storeVersion_;
};

// The device key-value store: integers, floats and strings under string keys, kept in one SQLite
// database (WAL journal, synchronous=FULL, the journal file kept between runs).
//
// Every stored value is loaded when the store opens; reads come from memory and a value set reads
// back at once. Writes collect in memory and Flush() writes them in one transaction, so a flush is
// all-or-nothing: a process killed at any instant keeps exactly the values of its last completed
// flush. A WriteGroup makes several flushes one. The destructor flushes what is still pending. The
// store is the file together with its "-wal" journal beside it; a copy needs both.
//
// One profile, one writer: opening takes an exclusive flock() on "<file>.lock" beside the database
// and writes the process id into it; the lock is held as long as the store object lives and the
// kernel drops it when the process dies. A second open, in another process or in this one, is a
// StoreError (InUse) naming the holder's pid. A read-only store (OpenMode::ReadOnly, for tools that
// only look) takes no lock, creates nothing and writes nothing.
//
// Opening also proves that the store can be written (one small write transaction), so a read-only
// file, folder or mount is refused at once rather than losing every later flush. A flush that fails
// later keeps its changes pending for the next one and is counted in failedFlushCount().
//
// A file that is not a readable store of ours (garbage, a damaged database, someone else's schema)
// is moved aside next to itself as "<name>.corrupt-<UTC time>" with one error in the log, and a
// fresh store starts in its place. A store written by a newer version of the game is never moved:
// it is a StoreError (NewerVersion).
//
// Values are kept as SQLite holds them: 64-bit integers, doubles and texts. A read of another type
// converts where nothing is lost (the text "5000" or the real 5000.0 read as the int 5000, an int
// read as a float or a text) and otherwise gives the default; an integer beyond 32 bits is kept as it
// is and reads as the default through GetInt.
//
// Main-thread only, like the rest of the engine.
class PreferenceStore {
public:
    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type = Type::Int;
        std::string text;  // the value as text: decimal integer, shortest round-trip float, or the string

        bool operator==(const Entry&) const = default;
    };

    // One change reported to write observers. A deleted key has no type and empty text; DeleteAll
    // reports once with an empty key.
    struct Write {
        enum class Kind { Set, Delete, DeleteAll };
        Kind kind = Kind::Set;
        std::string_view key;
        Entry::Type type = Entry::Type::Int;  // meaningful for Set only
        std::string_view text;
    };
    using WriteObserver = std::function<void(const Write&)>;
    using ObserverToken = std::uint64_t;

    enum class OpenMode { ReadWrite, ReadOnly };
    // Full syncs the journal at every commit: a flushed value survives a power cut. Normal (WAL)
    // still survives a killed process, but a power cut may take the last commits: for throwaway
    // stores such as a simulator's, where the sync is most of a commit's cost.
    enum class Durability { Full, Normal };

    // A group of changes committed together: flushes asked for while a group is open (SetAndSave of
    // several values, say) wait for the end of the outermost group, which flushes once. Nested groups
    // join the outer one. When that flush fails, everything set in the group stays pending, as with
    // any failed flush. The store must outlive its groups.
    class WriteGroup {
    public:
        explicit WriteGroup(PreferenceStore& store);
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

    private:
        PreferenceStore& store_;
    };

    // ReadWrite opens the database, creating it and its folder when missing, and takes the profile's
    // lock. ReadOnly opens an existing store as it is. Throws StoreError (see above) when the store is
    // in use, cannot be written, is of a newer version or cannot be read at all (a folder without
    // permission, a store locked by another program, an I/O error); such a file is left where it is.
    explicit PreferenceStore(std::filesystem::path databasePath, OpenMode mode = OpenMode::ReadWrite,
                             Durability durability = Durability::Full);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/<game>/prefs.sqlite when XDG_DATA_HOME is an absolute path, otherwise
    // ~/.local/share/<game>/prefs.sqlite.
    static std::filesystem::path DefaultPath(std::string_view gameName);

    // A key that is absent returns the default; a key holding another type is converted where nothing
    // is lost (see above), else returns the default and logs a warning naming the key and both types.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // The value converted as above, or nullopt when the key is absent or does not convert; logs nothing.
    std::optional<int> TryGetInt(std::string_view key) const;
    std::optional<float> TryGetFloat(std::string_view key) const;
    std::optional<std::string> TryGetString(std::string_view key) const;
    // The key's value as held (type and text), or nullopt.
    std::optional<Entry> Find(std::string_view key) const;

    // Setting a key replaces its value whatever type it held.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // Sets `to` to the value `from` holds, whatever its type (nothing when `from` is absent).
    void CopyKey(std::string_view from, std::string_view to);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every change since the last flush in one transaction; only then are they durable.
    // Returns false (after logging an error) when the commit failed; the changes stay pending and the
    // next flush tries again. Inside a WriteGroup it only marks the group for its flush and returns
    // true.
    bool Flush();
    // Flushes that failed since the store opened.
    int failedFlushCount() const { return failedFlushes_; }
    // Changes not yet durable.
    bool HasPendingChanges() const { return pendingClear_ || !pending_.empty(); }

    const std::filesystem::path& path() const { return path_; }
    // "<file>.lock", the file a writing store holds its flock() on.
    static std::filesystem::path LockPath(const std::filesystem::path& databasePath);
    bool isReadOnly() const { return mode_ == OpenMode::ReadOnly; }

    // Every stored key with its value, sorted by key; unflushed changes included.
    std::vector<Entry> Entries() const;

    ObserverToken AddWriteObserver(WriteObserver observer);
    void RemoveWriteObserver(ObserverToken token);

private:
    using Value = std::variant<std::int64_t, double, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    struct Statement;

    void Open();
    void Lock();
    void OpenFile();
    std::string ReadStore();
    void ProveWritable();
    const Value* Held(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void RequireWritable(std::string_view operation) const;
    void Notify(Write::Kind kind, std::string_view key, const Value* value) const;
    bool WritePending();
    void SetPending(std::string_view key, std::optional<Value> value);

    std::filesystem::path path_;
    OpenMode mode_;
    Durability durability_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> begin_;
    std::unique_ptr<Statement> commit_;
    std::unique_ptr<Statement> rollback_;
    std::unique_ptr<Statement> upsert_;
    std::unique_ptr<Statement> remove_;
    ValueMap values_;
    // The writes of the next flush (nullopt: delete the key). Made and cleared with every flush, their
    // keys and nodes come from a pool of the store's own.
    std::pmr::unsynchronized_pool_resource pendingMemory_;
    std::pmr::map<std::pmr::string, std::optional<Value>, std::less<>> pending_{&pendingMemory_};
    bool pendingClear_ = false;
    int groupDepth_ = 0;
    int failedFlushes_ = 0;
    std::vector<std::pair<ObserverToken, WriteObserver>> observers_;
    ObserverToken nextToken_ = 1;
};

std::string_view ToString(PreferenceStore::Entry::Type type);

}  // namespace engine
