#pragma once
// The documents the posting benchmarks post and reverse, what an iteration puts back, and the
// hand-written SQL baseline, shared by the file run (bench_posting) and the server run
// (bench_server) so both measure the same work.
#include "store/Settings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace bench {

struct PostingShop {
    QSqlDatabase d;
    int items = 0;
    int receipt100 = 0;      // B, 100 lines, not posted
    int delivery1000 = 0;    // S, 1 000 lines, not posted
    int receipt100Posted = 0;
    int delivery1000Posted = 0;
    int editor500 = 0;       // S, 500 lines, not posted

    // The document of 100 (receipt) or 1 000 lines (delivery), posted or not.
    int documentFor(int lines, bool posted) const;
};

// Adds the benchmark documents to the open shop.
PostingShop preparePostingShop(const QSqlDatabase &d);

// What posting or reversing a document changes, taken before, put back after.
struct Snapshot {
    int mozgas = 0;
    qint64 card = 0, cash = 0;
    QVariant konyvelve, storno;
    QList<QVariantList> items;   // db, nyilv_ar, kisker_ar, ubeszar, dat_ubesz, cikkszam
};
Snapshot take(const QSqlDatabase &d, int mozgas);
void restore(const QSqlDatabase &d, const Snapshot &s);

// The baseline of posting and reversal: the statements a hand-written routine needs for the same
// reads and writes, each prepared once, in one transaction that holds the engine's write lock.
void rawPost(const QSqlDatabase &d, const TBeall &s, int mozgas, bool reversing);

QString typeOf(const QSqlDatabase &d, int mozgas);
// The "lines" counter of a posting benchmark.
void setLines(benchmark::State &state, const QSqlDatabase &d, int mozgas);

// One iteration: the measured step, then the shop put back with the clock stopped.
template <class Step>
void measureAndRestore(benchmark::State &state, const QSqlDatabase &d, int mozgas, Step step)
{
    const Snapshot before = take(d, mozgas);
    for (auto _ : state) {
        step();
        state.PauseTiming();
        restore(d, before);
        state.ResumeTiming();
    }
    setLines(state, d, mozgas);
}

} // namespace bench
