// The preference store's cost: a set followed by a flush, against a bare write + fsync of the same
// bytes on the same file system, and reads per second from the in-memory copy against reading
// through SQLite (the alternative design that keeps no copy).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

// A scratch folder on the disk (not a RAM file system), so an fsync costs what it costs on a device.
class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("BENCH_DIR");
        std::string pattern = std::string(base ? base : "/var/tmp") + "/prefs-bench-XXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : throw std::runtime_error("mkdtemp failed");
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

constexpr const char* kKey = "GameSettings#goldCount";

// One changed value per flush, as the game writes progress the moment it changes. Cold: a new store,
// whose journal still grows. Warm: the journal has gone through a checkpoint and is reused in place,
// the state of a store that has been in use for a while.
void SetIntAndFlush(benchmark::State& state, int warmupFlushes) {
    ScratchDir dir;
    engine::PreferenceStore store(dir / "prefs.sqlite");
    int value = 0;
    for (int i = 0; i < warmupFlushes; ++i) {
        store.SetInt(kKey, ++value);
        store.Flush();
    }
    for (auto _ : state) {
        store.SetInt(kKey, ++value);
        store.Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_SetIntAndFlushCold(benchmark::State& state) {
    SetIntAndFlush(state, 0);
}
void BM_SetIntAndFlushWarm(benchmark::State& state) {
    SetIntAndFlush(state, 150);
}
BENCHMARK(BM_SetIntAndFlushCold)->UseRealTime();
BENCHMARK(BM_SetIntAndFlushWarm)->UseRealTime();

void BM_SetStringAndFlushWarm(benchmark::State& state) {
    ScratchDir dir;
    engine::PreferenceStore store(dir / "prefs.sqlite");
    std::string value(static_cast<std::size_t>(state.range(0)), 'x');
    for (int i = 0; i < 150; ++i) {
        value[0] = static_cast<char>('a' + i % 26);
        store.SetString(kKey, value);
        store.Flush();
    }
    for (auto _ : state) {
        value[0] = static_cast<char>('a' + state.iterations() % 26);
        store.SetString(kKey, value);
        store.Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetStringAndFlushWarm)->Arg(64)->Arg(4096)->UseRealTime();

// The floor: the key and value bytes written in place and synced.
void BM_BareWriteAndFsync(benchmark::State& state) {
    ScratchDir dir;
    const auto file = dir / "bare.bin";
    const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0644);
    const std::string bytes = std::string(kKey) + std::string(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        if (pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
            fsync(fd) != 0) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareWriteAndFsync)->Arg(4)->Arg(64)->Arg(4096)->UseRealTime();

void Fill(engine::PreferenceStore& store) {
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("GameSettings#key" + std::to_string(i), i);
    }
    store.Flush();
}

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    engine::PreferenceStore store(dir / "prefs.sqlite");
    Fill(store);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(i % 2 ? "GameSettings#key500" : "GameSettings#key7"));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

// The same reads through a prepared statement, as a store without a memory copy would do them.
void BM_GetIntThroughSqlite(benchmark::State& state) {
    ScratchDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        engine::PreferenceStore store(file);
        Fill(store);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        const char* key = i++ % 2 ? "GameSettings#key500" : "GameSettings#key7";
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIntThroughSqlite);

}  // namespace

BENCHMARK_MAIN();
