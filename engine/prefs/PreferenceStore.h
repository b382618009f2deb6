#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// The device key-value store: integers, floats and strings under string keys, kept in one SQLite
// database (WAL journal, synchronous=FULL, the journal file kept between runs).
//
// Every stored value is loaded when the store opens; reads come from memory and a value set reads
// back at once. Writes collect in memory and Flush() writes them in one transaction, so a flush is
// all-or-nothing: a process killed at any instant keeps exactly the values of its last completed
// flush. The destructor flushes what is still pending. The store is the file together with its
// "-wal" journal beside it; a copy needs both.
//
// A file that is not a readable store of ours (garbage, a damaged database, someone else's schema)
// is moved aside next to itself as "<name>.corrupt-<UTC time>" with one error in the log, and a
// fresh store starts in its place.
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

    // Opens the database, creating it and its folder when missing. Throws std::runtime_error when the
    // file cannot be opened, created or read at all (a folder without write permission, a store locked
    // by another process, an I/O error); such a file is left where it is.
    explicit PreferenceStore(std::filesystem::path databasePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // $XDG_DATA_HOME/<game>/prefs.sqlite when XDG_DATA_HOME is an absolute path, otherwise
    // ~/.local/share/<game>/prefs.sqlite.
    static std::filesystem::path DefaultPath(std::string_view gameName);

    // A key that is absent returns the default; a key holding another type returns the default and
    // logs a warning naming the key and both types.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a key replaces its value whatever type it held.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every change since the last flush in one transaction; only then are they durable.
    // Returns false (after logging an error) when the commit failed; the changes stay pending and the
    // next flush tries again.
    bool Flush();

    const std::filesystem::path& path() const { return path_; }

    // Every stored key with its value, sorted by key; unflushed changes included.
    std::vector<Entry> Entries() const;

    ObserverToken AddWriteObserver(WriteObserver observer);
    void RemoveWriteObserver(ObserverToken token);

private:
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    struct Statement;

    void Open();
    void OpenFile();
    std::string ReadStore();
    const Value* Find(std::string_view key, Entry::Type wanted) const;
    void Set(std::string_view key, Value value);
    void Notify(Write::Kind kind, std::string_view key, const Value* value) const;
    bool WritePending();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> begin_;
    std::unique_ptr<Statement> commit_;
    std::unique_ptr<Statement> rollback_;
    std::unique_ptr<Statement> upsert_;
    std::unique_ptr<Statement> remove_;
    ValueMap values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: delete the key
    bool pendingClear_ = false;
    std::vector<std::pair<ObserverToken, WriteObserver>> observers_;
    ObserverToken nextToken_ = 1;
};

std::string_view ToString(PreferenceStore::Entry::Type type);

}  // namespace engine
