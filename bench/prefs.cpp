/*
 * Times single PlayerPrefs reads and writes on a real file, with a bare SQLite upsert as the
 * baseline. The PlayerPrefs benchmarks each hand one operation to Distribution, which opens a
 * filled BenchStore, times every call by itself and publishes the percentiles as counters.
 * PlayerPrefs is reached through static calls, so the store is shared state: a BenchStore must be
 * alive around every operation, and it closes the store before the next benchmark opens its own.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// The store on a real file under the system's temporary directory ($TMPDIR to choose the disk).
class BenchStore {
public:
    BenchStore() {
        // mkdtemp writes the generated name over the six X's in place, so it needs a writable
        // string, and afterwards pattern holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a bench directory");
        }
        dir_ = pattern;
        PlayerPrefs::Open(dir_);
        // A store the size a long-played install reaches: every task key and counter, and more.
        for (int i = 0; i < 200; ++i) {
            PlayerPrefs::SetInt("Passing " + std::to_string(i) + " levels", i);
        }
        PlayerPrefs::SetInt("Coins", 1234);
        PlayerPrefs::SetString("TxInfo_History", std::string(4000, 'h'));
    }
    ~BenchStore() {
        // The store is closed first so that its files are no longer in use when the directory
        // goes. The error_code overload of remove_all reports failure without throwing, which
        // matters inside a destructor.
        PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::filesystem::path dir_;
};

// Google Benchmark reports means; a frame budget cares about the tail, so each operation is also
// timed alone and the median and 99th percentile of those times are reported (microseconds).
template <typename Op>
void Distribution(benchmark::State& state, Op op) {
    // Opening and filling the store happens before the timed loop, so none of it counts.
    BenchStore store;
    std::vector<double> micros;
    // Room for 65,536 samples up front. A longer run still works; growing the vector falls outside
    // the start/end pair, though inside the library's own mean.
    micros.reserve(1 << 16);
    int64_t i = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        op(i++);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // The rank is rounded down to a whole index and needs at least one sample: with 150 samples,
    // 0.99 * 149 = 147.51 picks index 147.
    auto at = [&](double q) {
        return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_SetInt(benchmark::State& state) {
    // BenchStore has already written this key, so each call replaces an existing row, with a value
    // that differs from the call before.
    Distribution(state, [](int64_t i) { PlayerPrefs::SetInt("Coins", static_cast<int32_t>(i)); });
    state.SetLabel("vs BM_RawSqliteUpsert");
}

// The floor for BM_SetInt: one prepared upsert straight into SQLite, on a table of the store's
// shape with the store's settings (WAL, synchronous NORMAL).
void BM_RawSqliteUpsert(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a bench directory");
    }
    std::filesystem::path dir = pattern;
    sqlite3* db = nullptr;
    sqlite3_open((dir / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)"
                 " WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // Prepared once outside the loop, so parsing the SQL is not part of the measured cost.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)",
                       -1, &upsert, nullptr);
    int i = 0;
    for (auto _ : state) {
        // SQLITE_STATIC promises that the text outlives the statement, true of a literal, so
        // SQLite makes no copy.
        sqlite3_bind_text(upsert, 1, "Coins", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, i++);
        // No transaction is open, so each step commits by itself and one iteration is one whole
        // write transaction.
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // A stepped statement must be reset before new values can be bound to it in the next
        // iteration.
        sqlite3_reset(upsert);
    }
    // Finalize comes before close, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void BM_GetInt(benchmark::State& state) {
    Distribution(state, [](int64_t) { benchmark::DoNotOptimize(PlayerPrefs::GetInt("Coins")); });
}

void BM_SetString(benchmark::State& state) {
    Distribution(state, [](int64_t i) {
        // Cycles through 60 values without zero padding: i = 65 gives a string ending in ":5".
        PlayerPrefs::SetString("IsSignin", "2024-05-01T10:00:" + std::to_string(i % 60));
    });
}

void BM_GetString(benchmark::State& state) {
    // Reads back the 4000-character value that BenchStore wrote, so this is the cost of a large
    // string.
    Distribution(state, [](int64_t) { benchmark::DoNotOptimize(PlayerPrefs::GetString("TxInfo_History")); });
}

void BM_GetAbsent(benchmark::State& state) {
    // BenchStore never writes this key, so each read is a miss, with 1 passed as the fallback.
    Distribution(state, [](int64_t) { benchmark::DoNotOptimize(PlayerPrefs::GetInt("CpExhibit", 1)); });
}

}  // namespace

// Each repetition calls the function again and so starts from a newly made store; only aggregates
// over the five are printed.
BENCHMARK(BM_SetInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSqliteUpsert)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SetString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetAbsent)->Repetitions(5)->ReportAggregatesOnly(true);
