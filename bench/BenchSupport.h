#pragma once
// The big shop the benchmarks run on, made through the program's own core services.
#include "base/Interaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <QString>
#include <QStringList>

class SqlListModel;

namespace bench {

struct ShopSize {
    double factor = 1.0;        // 1 = 100 000 items, 10 000 partners, 300 000 documents
    int items() const { return int(100000 * factor); }
    int categories() const { return 200; }
    int partners() const { return int(10000 * factor); }
    int documents() const { return int(300000 * factor); }
    int linesPerDocument() const { return 5; }
    int reversals() const { return int(300 * factor) + 1; }
};

// Generates the shop into folder/mirabox.db (a new database). Prints progress to stderr.
void GenerateShop(const QString &folder, const ShopSize &size);

// The folder of the shop of this factor under bench/out (made once, reused by later runs).
QString ShopFolder(double factor);
// Makes the shop of this factor unless it already exists; returns its folder.
QString EnsureShop(double factor);

// Opens a database folder as the program's default connection, with the settings loaded.
QSqlDatabase OpenShop(const QString &folder);
void CloseShop();

// With MIRABOX_BENCH_TRACE=<ms> set, every statement on the connection that takes at least that
// long is printed to stderr with its time (to find what a slow path spends its time on).
void TraceSlowStatements(const QSqlDatabase &d);

// The shop factor a benchmark run measures: MIRABOX_BENCH_FACTOR (bench/run sets it), else 0.1.
double BenchFactor();
// The shop of BenchFactor(), generated when missing.
QString BenchShop();

// A private copy of the shop for benchmarks that write: removed again at exit, so a crash midway
// never leaves the generated shop changed. Returns the copy's folder.
QString WorkCopy(const QString &shopFolder);

// A user who confirms every question, keeps every proposed number and sees no box: flows with
// prompts run through unchanged.
class QuietUser : public SilentInteraction {
public:
    QuietUser() : SilentInteraction(true) {}
    bool askNumber(const QString &, const QString &, double &, double, bool) override { return true; }
    bool askQuantity(const QString &, const QString &, double &, double, bool) override { return true; }
};

inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads every row of a query, as a baseline must; returns the row count.
int sqlRows(const QString &sql, const QVariantList &binds = {});

// Times ours and the SQL baseline in the same iteration (after an untimed preparation); reports
// ours as the iteration time and both as counters. settle runs what ours leaves for later (a list's
// deferred count): timed apart as deferred_ms, in neither side. With inTurn the baseline runs
// first in every other iteration, so neither side always meets the caches the deferred work has
// just cooled or the other side has just warmed; ours and sql must then not depend on each other
// (what an iteration looks up is chosen in prepare).
template <typename Ours, typename Sql, typename Prepare = void (*)(), typename Settle = void (*)()>
void timeSides(benchmark::State &state, bool inTurn, Ours ours, Sql sql, Prepare prepare, Settle settle)
{
    double oursMs = 0, sqlMs = 0, settleMs = 0;
    bool sqlFirst = false;
    for (auto _ : state) {
        prepare();
        auto t0 = std::chrono::steady_clock::now();
        if (sqlFirst) sql();
        auto t1 = std::chrono::steady_clock::now();
        ours();
        auto t2 = std::chrono::steady_clock::now();
        if (!sqlFirst) sql();
        auto t3 = std::chrono::steady_clock::now();
        settle();
        auto t4 = std::chrono::steady_clock::now();
        oursMs += ms(t2 - t1);
        sqlMs += ms(t1 - t0) + ms(t3 - t2);
        settleMs += ms(t4 - t3);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        sqlFirst = inTurn && !sqlFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["sql_ms"] = sqlMs / n;
    state.counters["ratio"] = sqlMs > 0 ? oursMs / sqlMs : 0;
    if (settleMs > 0.001 * n) state.counters["deferred_ms"] = settleMs / n;
}

template <typename Ours, typename Sql, typename Prepare = void (*)(), typename Settle = void (*)()>
void pair(benchmark::State &state, Ours ours, Sql sql, Prepare prepare = [] {}, Settle settle = [] {})
{
    timeSides(state, false, ours, sql, prepare, settle);
}

// Times work alone, after an untimed preparation: for a path whose baseline is a benchmark of its
// own because running it in between would cool the caches ours meets (a scan of the whole table
// between two keystrokes, which no typist makes).
template <typename Work, typename Prepare = void (*)()>
void timeAlone(benchmark::State &state, Work work, Prepare prepare = [] {})
{
    for (auto _ : state) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// pair for the lists: sides taken in turn, the choice of the iteration made in prepare.
template <typename Prepare, typename Ours, typename Sql, typename Settle>
void pairInTurn(benchmark::State &state, Prepare prepare, Ours ours, Sql sql, Settle settle)
{
    timeSides(state, true, ours, sql, prepare, settle);
}

// A forward-only statement prepared once, and one run of it with positional values; both throw
// DbError. The hand-written baselines are built from these.
QSqlQuery prepared(const QSqlDatabase &d, const QString &sql);
void exec(QSqlQuery &q, const QVariantList &binds);

// What an assistant types: the first letters of ten item names of a shop of that many generated
// items, from 1 to 11 characters.
QStringList NamePrefixes(int items);

// Waits for the count a list owes after a search (its length, its found row's place), sent to the
// list counter at once instead of after the typing pause, and taken as the window takes it.
void settle(SqlListModel *list);

// Item code of the generated shop's item number i (0-based).
QString ShopItemCode(int i);

// main() of a benchmark executable: an offscreen QApplication, the shop factor and core count in
// the JSON context, then Google Benchmark. setUp runs once the application exists, before the
// context is written (benchmarks may be registered there).
int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {});

} // namespace bench

#define MIRABOX_BENCH_MAIN() \
    int main(int argc, char **argv) { return bench::RunBenchmarks(argc, argv); }
