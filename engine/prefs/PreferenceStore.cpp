#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

using Type = PreferenceStore::Entry::Type;

// Marks a database as one of ours ("PREF"); a file with another id belongs to someone else.
constexpr int kApplicationId = 0x50524546;
constexpr int kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps each value's own storage class
// (integer, real, text), and the storage class is the value's type.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK(typeof(value) IN ('integer', 'real', 'text'))) WITHOUT ROWID";

std::string LastError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// A failed SQLite call: its result code and message, taken before anything else can change them.
struct SqlError {
    int code = SQLITE_OK;
    std::string text;

    static SqlError Last(sqlite3* db) { return {db ? sqlite3_errcode(db) : SQLITE_NOMEM, LastError(db)}; }
    // Bad contents, as opposed to a file that cannot be reached now (locked by another process,
    // read-only, an I/O error): only bad contents justify moving a file aside.
    bool isDamage() const { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
};

// Runs SQL without results; on failure returns false with the error in `error`.
bool Exec(sqlite3* db, const std::string& sql, SqlError& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        return true;
    }
    error = {rc, message ? message : LastError(db)};
    sqlite3_free(message);
    return false;
}

// The first column of the first row of a query, or nullopt with the error in `error`.
std::optional<long long> QueryInt(sqlite3* db, const char* sql, SqlError& error) {
    sqlite3_stmt* stmt = nullptr;
    std::optional<long long> result;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        result = sqlite3_column_int64(stmt, 0);
    } else {
        error = SqlError::Last(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

// SQLite's own page-level check: "ok" or what is wrong; nullopt with the error in `error` when the
// check itself failed.
std::optional<std::string> QuickCheck(sqlite3* db, SqlError& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        error = SqlError::Last(db);
        return std::nullopt;
    }
    std::string verdict;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        verdict += verdict.empty() ? "" : "; ";
        verdict += text ? text : "";
    }
    if (rc != SQLITE_DONE) {
        error = SqlError::Last(db);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? std::optional(verdict) : std::nullopt;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Moves the database and its journal files aside under one new name, so the moved files still open
// together. Never overwrites: a name already taken gets a counter.
std::filesystem::path MoveAside(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::string target = base;
    for (int n = 2; fs::exists(target) || fs::exists(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path from = path.string() + suffix;
        std::error_code error;
        if (fs::exists(from, error)) {
            fs::rename(from, target + suffix, error);
            if (error) {
                throw std::runtime_error(fmt::format("PreferenceStore: cannot move '{}' aside to '{}': {}",
                                                     from.string(), target + suffix, error.message()));
            }
        }
    }
    return target;
}

using Value = std::variant<std::int64_t, double, std::string>;

// A double that a float holds exactly was written as a float; it is shown as the float it was.
bool IsFloatExact(double value) {
    return !std::isfinite(value) || (std::fabs(value) <= std::numeric_limits<float>::max() &&
                                     static_cast<double>(static_cast<float>(value)) == value);
}

std::string TextOf(const Value& value) {
    switch (static_cast<Type>(value.index())) {
        case Type::Int:
            return std::to_string(std::get<std::int64_t>(value));
        case Type::Float: {
            const double real = std::get<double>(value);
            return IsFloatExact(real) ? fmt::format("{}", static_cast<float>(real)) : fmt::format("{}", real);
        }
        case Type::String:
            return std::get<std::string>(value);
    }
    return {};
}

// The whole text as a number of T, or nullopt (no blanks, no trailing characters).
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> IntOf(double real) {
    if (real == std::floor(real) && real >= std::numeric_limits<int>::min() &&
        real <= std::numeric_limits<int>::max()) {
        return static_cast<int>(real);
    }
    return std::nullopt;
}

std::optional<int> IntOf(std::int64_t integer) {
    if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max()) {
        return static_cast<int>(integer);
    }
    return std::nullopt;
}

// Conversions that lose nothing: an integral real or a decimal text to an int; an integer a float
// holds exactly, a real in the float range or a numeric text to a float; any number to its text.
std::optional<int> ConvertToInt(const Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return IntOf(*integer);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return IntOf(*real);
    }
    const auto& text = std::get<std::string>(value);
    if (const auto integer = ParseWhole<std::int64_t>(text)) {
        return IntOf(*integer);
    }
    if (const auto real = ParseWhole<double>(text)) {
        return IntOf(*real);
    }
    return std::nullopt;
}

std::optional<float> FloatOf(double real) {
    if (std::isnan(real) || (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(real);
}

std::optional<float> ConvertToFloat(const Value& value) {
    if (const auto* real = std::get_if<double>(&value)) {
        return FloatOf(*real);
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        // Exactly representable: at most 24 significant bits.
        constexpr std::int64_t kExact = std::int64_t{1} << 24;
        if (*integer >= -kExact && *integer <= kExact) {
            return static_cast<float>(*integer);
        }
        const auto asFloat = static_cast<float>(*integer);
        if (std::fabs(asFloat) < 9.2e18f && static_cast<std::int64_t>(asFloat) == *integer) {
            return asFloat;
        }
        return std::nullopt;
    }
    const auto real = ParseWhole<double>(std::get<std::string>(value));
    return real && std::isfinite(*real) ? FloatOf(*real) : std::nullopt;
}

std::optional<std::string> ConvertToString(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return TextOf(value);
}

std::string ErrnoText(sqlite3* db) {
    const int code = db ? sqlite3_system_errno(db) : 0;
    return code != 0 ? fmt::format(" ({})", std::strerror(code)) : std::string();
}

}  // namespace

std::string_view ToString(PreferenceStore::Entry::Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    return "?";
}

struct PreferenceStore::Statement {
    sqlite3_stmt* stmt = nullptr;

    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(
                fmt::format("PreferenceStore: cannot prepare '{}': {}", sql, LastError(db)));
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // Steps a statement without results and makes it ready for its next use; on failure leaves the
    // error in `error`.
    bool Run(SqlError& error) {
        const bool done = sqlite3_step(stmt) == SQLITE_DONE;
        if (!done) {
            error = SqlError::Last(sqlite3_db_handle(stmt));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return done;
    }
};

StoreError::StoreError(Kind kind, std::filesystem::path path, std::string reason, long holderPid,
                       int storeVersion)
    : std::runtime_error(fmt::format("{} ({})", reason, path.string())),
      kind_(kind),
      path_(std::move(path)),
      reason_(std::move(reason)),
      holderPid_(holderPid),
      storeVersion_(storeVersion) {}

PreferenceStore::WriteGroup::WriteGroup(PreferenceStore& store) : store_(store) {
    ++store_.groupDepth_;
}

PreferenceStore::WriteGroup::~WriteGroup() {
    if (--store_.groupDepth_ == 0) {
        store_.Flush();
    }
}

PreferenceStore::PreferenceStore(std::filesystem::path databasePath, OpenMode mode, Durability durability)
    : path_(std::move(databasePath)), mode_(mode), durability_(durability) {
    try {
        Open();
    } catch (...) {
        begin_.reset();
        commit_.reset();
        rollback_.reset();
        upsert_.reset();
        remove_.reset();
        // A refused store stays as it was: its journal is not checkpointed into the file on close.
        if (db_ != nullptr) {
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        sqlite3_close_v2(db_);
        if (lockFd_ >= 0) {
            ::close(lockFd_);
        }
        throw;
    }
}

PreferenceStore::~PreferenceStore() {
    if (mode_ == OpenMode::ReadWrite) {
        Flush();
    }
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    upsert_.reset();
    remove_.reset();
    sqlite3_close_v2(db_);
    // Released only once the database is closed, so the next holder never meets an open connection.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

std::filesystem::path PreferenceStore::DefaultPath(std::string_view gameName) {
    namespace fs = std::filesystem;
    fs::path dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        dataHome = xdg;
    } else {
        fs::path home;
        if (const char* env = std::getenv("HOME"); env && *env) {
            home = env;
        } else if (const passwd* user = getpwuid(getuid())) {
            home = user->pw_dir;
        }
        dataHome = home / ".local" / "share";
    }
    return dataHome / gameName / "prefs.sqlite";
}

std::filesystem::path PreferenceStore::LockPath(const std::filesystem::path& databasePath) {
    return databasePath.string() + ".lock";
}

void PreferenceStore::Lock() {
    using Kind = StoreError::Kind;
    const auto lockPath = LockPath(path_);
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        throw StoreError(
            Kind::NotWritable, path_,
            fmt::format("cannot create the lock file '{}': {}", lockPath.string(), std::strerror(errno)));
    }
    // flock, not fcntl: its lock belongs to this open file, so a second open in this process
    // conflicts as well, and the kernel drops it with the process.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t read = ::pread(lockFd_, text, sizeof text - 1, 0);
            const auto pid =
                ParseWhole<long>(std::string_view(text, read > 0 ? static_cast<std::size_t>(read) : 0)
                                     .substr(0, std::string_view(text).find('\n')));
            throw StoreError(
                Kind::InUse, path_,
                pid ? fmt::format("this profile is in use by another running game (pid {})", *pid)
                    : std::string("this profile is in use by another running game (pid unknown)"),
                pid.value_or(0));
        }
        throw StoreError(Kind::NotWritable, path_,
                         fmt::format("cannot lock '{}': {}", lockPath.string(), std::strerror(error)));
    }
    const std::string pid = fmt::format("{}\n", ::getpid());
    if (::ftruncate(lockFd_, 0) != 0 ||
        ::pwrite(lockFd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        throw StoreError(
            Kind::NotWritable, path_,
            fmt::format("cannot write the lock file '{}': {}", lockPath.string(), std::strerror(errno)));
    }
}

void PreferenceStore::OpenFile() {
    const int flags =
        mode_ == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = LastError(db_) + ErrnoText(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw StoreError(StoreError::Kind::Unreadable, path_,
                         fmt::format("cannot open the store: {}", message));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);
}

void PreferenceStore::Open() {
    using Kind = StoreError::Kind;
    if (mode_ == OpenMode::ReadOnly) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path_, error)) {
            throw StoreError(Kind::Unreadable, path_, "no preference store there");
        }
        OpenFile();
        if (const std::string problem = ReadStore(); !problem.empty()) {
            throw StoreError(Kind::Unreadable, path_,
                             fmt::format("not a readable preference store: {}", problem));
        }
        return;
    }
    if (path_.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        if (error) {
            throw StoreError(Kind::NotWritable, path_,
                             fmt::format("cannot create the folder '{}': {}", path_.parent_path().string(),
                                         error.message()));
        }
    }
    Lock();
    OpenFile();
    if (std::string problem = ReadStore(); !problem.empty()) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        const auto movedTo = MoveAside(path_);
        log::Error(
            fmt::format("PreferenceStore: '{}' is not a readable preference store ({}); moved it to '{}' "
                        "and started a fresh store",
                        path_.string(), problem, movedTo.string()));
        OpenFile();
        if (problem = ReadStore(); !problem.empty()) {
            throw StoreError(Kind::Unreadable, path_, fmt::format("cannot start a fresh store: {}", problem));
        }
    }
    ProveWritable();
    begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
    commit_ = std::make_unique<Statement>(db_, "COMMIT");
    rollback_ = std::make_unique<Statement>(db_, "ROLLBACK");
    upsert_ = std::make_unique<Statement>(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    remove_ = std::make_unique<Statement>(db_, "DELETE FROM prefs WHERE key = ?1");
}

// One real write transaction (the header's version field rewritten with its own value): a file,
// folder or mount that refuses writes, or a disk with no room for the journal, fails here.
void PreferenceStore::ProveWritable() {
    if (sqlite3_db_readonly(db_, "main") == 1) {
        throw StoreError(StoreError::Kind::NotWritable, path_, "the file is read-only");
    }
    SqlError error;
    if (!Exec(db_, "BEGIN IMMEDIATE", error) ||
        !Exec(db_, fmt::format("PRAGMA user_version={}", kSchemaVersion), error) ||
        !Exec(db_, "COMMIT", error)) {
        const std::string reason = error.text + ErrnoText(db_);
        if (!sqlite3_get_autocommit(db_)) {
            SqlError ignored;
            Exec(db_, "ROLLBACK", ignored);
        }
        throw StoreError(StoreError::Kind::NotWritable, path_, reason);
    }
}

// Makes sure the open file is a sound store of ours (an empty file becomes one, unless read-only) and
// reads every value into memory. Returns what is wrong with the file's contents, or an empty text;
// throws when the file cannot be read at all or belongs to a newer version.
std::string PreferenceStore::ReadStore() {
    const bool readOnly = mode_ == OpenMode::ReadOnly;
    const auto damage = [this, readOnly](const SqlError& error) {
        if (!error.isDamage() || readOnly) {
            throw StoreError(StoreError::Kind::Unreadable, path_,
                             fmt::format("cannot read the store: {}{}", error.text, ErrnoText(db_)));
        }
        return error.text;
    };
    SqlError error;
    const auto tables = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", error);
    const auto applicationId = tables ? QueryInt(db_, "PRAGMA application_id", error) : std::nullopt;
    const auto version = applicationId ? QueryInt(db_, "PRAGMA user_version", error) : std::nullopt;
    if (!version) {
        return damage(error);
    }
    if (*tables == 0 && *applicationId == 0) {
        if (readOnly) {
            return "the file is empty";
        }
        // A crash while creating leaves an empty file, which lands here again next time. Small pages:
        // a flush usually changes one page, and a smaller journal frame keeps its write to one disk block.
        if (!Exec(db_, "PRAGMA page_size=1024", error) || !Exec(db_, "PRAGMA journal_mode=WAL", error) ||
            !Exec(db_, "BEGIN IMMEDIATE", error) || !Exec(db_, kCreateSchema, error) ||
            !Exec(db_, fmt::format("PRAGMA application_id={}", kApplicationId), error) ||
            !Exec(db_, fmt::format("PRAGMA user_version={}", kSchemaVersion), error) ||
            !Exec(db_, "COMMIT", error)) {
            throw StoreError(StoreError::Kind::NotWritable, path_,
                             fmt::format("cannot create a store: {}{}", error.text, ErrnoText(db_)));
        }
    } else if (*applicationId != kApplicationId) {
        return fmt::format("it belongs to another application: application id {:#x}, {} schema objects",
                           *applicationId, *tables);
    } else if (*version > kSchemaVersion) {
        // Moving it aside would throw the player's progress away for the sake of an old build.
        throw StoreError(
            StoreError::Kind::NewerVersion, path_,
            fmt::format("this profile was written by a newer version of the game (store version "
                        "{}); this game reads version {}",
                        *version, kSchemaVersion),
            0, static_cast<int>(std::clamp<long long>(*version, 0, std::numeric_limits<int>::max())));
    } else if (*version != kSchemaVersion) {
        return fmt::format("it has store version {}, this build reads version {}", *version, kSchemaVersion);
    }
    const auto verdict = QuickCheck(db_, error);
    if (!verdict) {
        return damage(error);
    }
    if (*verdict != "ok") {
        if (readOnly) {
            throw StoreError(StoreError::Kind::Unreadable, path_, fmt::format("damaged store: {}", *verdict));
        }
        return *verdict;
    }
    if (!readOnly) {
        // synchronous=FULL: in WAL mode NORMAL survives a killed process but may lose the last commits
        // on power loss; FULL syncs the journal at every commit, which is what "flushed means durable"
        // needs. The journal is kept between runs and checkpointed every 100 pages, so that after its
        // first cycle a flush overwrites journal blocks in place instead of growing the file, which
        // costs a second sync of the file's metadata on ext4.
        const char* synchronous =
            durability_ == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
        // This connection binds only integers, reals and text, so the value column's type check can
        // never fail for it; SQLite builds a temporary table for that IN list at every write. The
        // schema keeps the check for any other writer of the file.
        if (!Exec(db_, "PRAGMA journal_mode=WAL", error) || !Exec(db_, synchronous, error) ||
            !Exec(db_, "PRAGMA wal_autocheckpoint=100", error) ||
            !Exec(db_, "PRAGMA ignore_check_constraints=ON", error)) {
            return damage(error);
        }
        int persistJournal = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistJournal);
    }

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        error = SqlError::Last(db_);
        // Our id and version without our table is damage too.
        return (error.code & 0xff) == SQLITE_ERROR && !readOnly ? error.text : damage(error);
    }
    ValueMap loaded;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = ColumnText(stmt, 0);
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER:
                loaded.emplace(std::move(key), static_cast<std::int64_t>(sqlite3_column_int64(stmt, 1)));
                break;
            case SQLITE_FLOAT:
                loaded.emplace(std::move(key), sqlite3_column_double(stmt, 1));
                break;
            default:
                loaded.emplace(std::move(key), ColumnText(stmt, 1));
                break;
        }
    }
    if (rc != SQLITE_DONE) {
        error = SqlError::Last(db_);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        return damage(error);
    }
    values_ = std::move(loaded);
    return {};
}

const PreferenceStore::Value* PreferenceStore::Held(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

namespace {

// The value as a short text for the log.
std::string Shown(const std::variant<std::int64_t, double, std::string>& value) {
    std::string text = TextOf(value);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return value.index() == 2 ? fmt::format("\"{}\"", text) : text;
}

void WarnUnconverted(std::string_view key, const std::variant<std::int64_t, double, std::string>& value,
                     Type wanted) {
    log::Warning(
        fmt::format("PreferenceStore: key '{}' holds the {} {}, which does not read as a {}; "
                    "returning the default",
                    key, ToString(static_cast<Type>(value.index())), Shown(value), ToString(wanted)));
}

}  // namespace

std::optional<int> PreferenceStore::TryGetInt(std::string_view key) const {
    const Value* value = Held(key);
    return value ? ConvertToInt(*value) : std::nullopt;
}

std::optional<float> PreferenceStore::TryGetFloat(std::string_view key) const {
    const Value* value = Held(key);
    return value ? ConvertToFloat(*value) : std::nullopt;
}

std::optional<std::string> PreferenceStore::TryGetString(std::string_view key) const {
    const Value* value = Held(key);
    return value ? ConvertToString(*value) : std::nullopt;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* value = Held(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const auto converted = ConvertToInt(*value)) {
        return *converted;
    }
    WarnUnconverted(key, *value, Type::Int);
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Held(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const auto converted = ConvertToFloat(*value)) {
        return *converted;
    }
    WarnUnconverted(key, *value, Type::Float);
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Held(key);
    return value ? *ConvertToString(*value) : std::string(defaultValue);
}

std::optional<PreferenceStore::Entry> PreferenceStore::Find(std::string_view key) const {
    const Value* value = Held(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return Entry{std::string(key), static_cast<Type>(value->index()), TextOf(*value)};
}

void PreferenceStore::RequireWritable(std::string_view operation) const {
    if (mode_ == OpenMode::ReadOnly) {
        throw std::logic_error(
            fmt::format("PreferenceStore: '{}' is open read-only; {} is refused", path_.string(), operation));
    }
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, std::int64_t{value});
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which would make every later flush fail.
    if (std::isnan(value)) {
        log::Error(
            fmt::format("PreferenceStore: key '{}': NaN cannot be stored; the key keeps its value", key));
        return;
    }
    Set(key, static_cast<double>(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::CopyKey(std::string_view from, std::string_view to) {
    if (const Value* value = Held(from)) {
        Set(to, Value(*value));
    }
}

void PreferenceStore::SetPending(std::string_view key, std::optional<Value> value) {
    if (const auto found = pending_.find(key); found != pending_.end()) {
        found->second = std::move(value);
    } else {
        pending_.emplace(key, std::move(value));
    }
}

void PreferenceStore::Set(std::string_view key, Value value) {
    RequireWritable("a write");
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    SetPending(key, it->second);
    Notify(Write::Kind::Set, key, &it->second);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    RequireWritable("a deletion");
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        SetPending(key, std::nullopt);
        Notify(Write::Kind::Delete, key, nullptr);
    }
}

void PreferenceStore::DeleteAll() {
    RequireWritable("a deletion");
    values_.clear();
    pending_.clear();
    pendingClear_ = true;
    Notify(Write::Kind::DeleteAll, {}, nullptr);
}

bool PreferenceStore::Flush() {
    if (!HasPendingChanges() || groupDepth_ > 0) {
        return true;
    }
    if (!WritePending()) {
        ++failedFlushes_;
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    return true;
}

bool PreferenceStore::WritePending() {
    SqlError error;
    bool ok = begin_->Run(error);
    if (ok && pendingClear_) {
        ok = Exec(db_, "DELETE FROM prefs", error);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        Statement& statement = value ? *upsert_ : *remove_;
        statement.BindText(1, key);
        if (value) {
            switch (static_cast<Entry::Type>(value->index())) {
                case Entry::Type::Int:
                    sqlite3_bind_int64(statement.stmt, 2, std::get<std::int64_t>(*value));
                    break;
                case Entry::Type::Float:
                    sqlite3_bind_double(statement.stmt, 2, std::get<double>(*value));
                    break;
                case Entry::Type::String:
                    statement.BindText(2, std::get<std::string>(*value));
                    break;
            }
        }
        ok = statement.Run(error);
    }
    if (ok && commit_->Run(error)) {
        return true;
    }
    const std::string reason = error.text + ErrnoText(db_);
    if (!sqlite3_get_autocommit(db_)) {
        SqlError ignored;
        rollback_->Run(ignored);
    }
    log::Error(
        fmt::format("PreferenceStore: flushing '{}' failed: {}; the changes stay pending ({} failed "
                    "flushes so far)",
                    path_.string(), reason, failedFlushes_ + 1));
    return false;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        entries.push_back({key, static_cast<Entry::Type>(value.index()), TextOf(value)});
    }
    return entries;
}

PreferenceStore::ObserverToken PreferenceStore::AddWriteObserver(WriteObserver observer) {
    observers_.emplace_back(nextToken_, std::move(observer));
    return nextToken_++;
}

void PreferenceStore::RemoveWriteObserver(ObserverToken token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void PreferenceStore::Notify(Write::Kind kind, std::string_view key, const Value* value) const {
    if (observers_.empty()) {
        return;
    }
    const std::string text = value ? TextOf(*value) : std::string();
    const Write write{kind, key, value ? static_cast<Entry::Type>(value->index()) : Entry::Type::Int, text};
    // An observer may remove itself (or another) while being told.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers) {
        observer(write);
    }
}

}  // namespace engine
