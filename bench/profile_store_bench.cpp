// The profile store's durable write against the floor SQLite itself sets: one prepared INSERT OR REPLACE
// committed on its own in WAL mode with the same synchronous setting. Goal: the store within 1.2x.
#include "game/base/profile_store.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A new folder under the temporary folder (TMPDIR picks the disk), removed afterwards.
class BenchDir {
  public:
    // create_directory returns false for a name that is already taken, so the loop tries another
    // random suffix. The folder is therefore one this object made itself.
    BenchDir() {
        std::random_device random;
        for (;;) {
            m_path = fs::temp_directory_path() /
                     ("kex-profile-bench-" + std::to_string(getpid()) + "-" + std::to_string(random()));
            std::error_code ec;
            if (fs::create_directory(m_path, ec)) {
                return;
            }
        }
    }
    // The error_code overload reports failure without throwing, and the result is ignored: a
    // leftover folder does not stop the run.
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    [[nodiscard]] fs::path operator/(const char* name) const { return m_path / name; }

  private:
    fs::path m_path;
};

void BM_ProfileStoreWriteInt(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it, and the folder outlives the store's
    // use of it.
    const BenchDir dir;
    kex::ProfileStore store(dir / "profile.db");
    if (!store.isPersistent()) {
        state.SkipWithError("profile not persistent");
        return;
    }
    std::int32_t cash = 0;
    for (auto _ : state) {
        // The value changes each time, so no write repeats the one before.
        store.writeInt("TotalCash", ++cash);
    }
    state.SetItemsProcessed(state.iterations());
}
// Waiting for the disk uses no CPU time, so the figure has to come from the wall clock.
BENCHMARK(BM_ProfileStoreWriteInt)->UseRealTime();

void BM_ProfileStoreReadInt(benchmark::State& state) {
    const BenchDir dir;
    kex::ProfileStore store(dir / "profile.db");
    // Fills the store with other keys, so the read picks one of 101 and not a lone entry.
    for (int i = 0; i < 100; ++i) {
        store.writeInt("key" + std::to_string(i), i);
    }
    store.writeInt("TotalCash", 600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.readInt("TotalCash"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileStoreReadInt);

void BM_SqliteInsertWal(benchmark::State& state) {
    const BenchDir dir;
    const fs::path path = dir / "bare.db";
    sqlite3* db = nullptr;
    // In WAL mode, FULL syncs the log at each commit, and that is the cost to be measured. NOMUTEX
    // drops SQLite's own locking, as one thread uses the connection.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is read before the close. SQLite wants the
        // handle closed even when opening failed.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1,
                       SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    std::int64_t cash = 0;
    for (auto _ : state) {
        // SQLITE_STATIC tells SQLite not to copy the text, which is valid because a literal lives
        // as long as the program.
        sqlite3_bind_text(insert, 1, "TotalCash", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, ++cash);
        // No transaction is open, so each step commits by itself.
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            // Leaves the loop and not the function, so that the statement and the connection are
            // still released below.
            break;
        }
        // A statement has to be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // Must come before the close, which SQLite refuses while a statement is still open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteInsertWal)->UseRealTime();

} // namespace
