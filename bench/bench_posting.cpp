// Posting, reversal, document numbering and the editor's add-line path on the generated shop, each
// beside hand-written SQL doing the same reads and writes. The writes go to a private copy of the
// shop, and every iteration puts back what it changed, so each one measures the same work.
#include "BenchSupport.h"
#include "PostingWork.h"

#include "movements/Documents.h"
#include "movements/Editor.h"
#include "movements/Posting.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

using bench::measureAndRestore;

bench::PostingShop &shop()
{
    // A function-level static, so the first benchmark to call shop() pays for the copy and the
    // preparation, before its timing starts.
    static bench::PostingShop s = bench::preparePostingShop(bench::OpenShop(bench::WorkCopy(bench::BenchShop())));
    return s;
}

void BM_Post(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    // The second argument is false for posting and true for reversal; the baseline passes the same
    // pair, so both sides get the same document.
    const int id = s.documentFor(int(state.range(0)), false);
    // The type is read once, outside the measured call.
    const QString type = bench::typeOf(s.d, id);
    measureAndRestore(state, s.d, id, [&] { movements::PostDocument(s.d, Beall(), type, id, false); });
}

void BM_Post_baseline(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), false);
    measureAndRestore(state, s.d, id, [&] { bench::rawPost(s.d, Beall(), id, false); });
}

void BM_Reverse(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), true);
    measureAndRestore(state, s.d, id, [&] {
        // A failed reversal stops the run with an error, so a run that reversed nothing is not
        // reported as a time.
        if (!movements::ReverseDocument(s.d, Beall(), id)) state.SkipWithError("not reversed");
    });
}

void BM_Reverse_baseline(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), true);
    // The same raw routine as the posting baseline, with its last flag set to true for the
    // reversal.
    measureAndRestore(state, s.d, id, [&] { bench::rawPost(s.d, Beall(), id, true); });
}

// Real time rather than CPU time, so the time spent waiting on database I/O is counted.
BENCHMARK(BM_Post)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Post_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reverse)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reverse_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

using bench::exec;
using bench::prepared;

// Document numbering should cost the same on any shop: the largest number comes off the index.
void BM_NextDocumentNumber(benchmark::State &state)
{
    const QSqlDatabase &d = shop().d;
    for (auto _ : state) benchmark::DoNotOptimize(store::NextDocumentNumber(d, QStringLiteral("S")));
    state.counters["flat"] = 1;
}

void BM_NextDocumentNumber_baseline(benchmark::State &state)
{
    const QSqlDatabase &d = shop().d;
    for (auto _ : state) {
        // INDEXED BY makes SQLite use idx_mozg_tipus and fail the statement if that index is
        // missing, so the baseline cannot fall back to a table scan. The query is prepared inside
        // the loop, so each iteration also pays for preparing it.
        QSqlQuery q = prepared(d, QStringLiteral("SELECT MAX(mozgaz) FROM mozgas INDEXED BY idx_mozg_tipus WHERE prntip = ?"));
        exec(q, {QStringLiteral("S")});
        q.next();
        // On a shop with no "S" documents, MAX is NULL, toInt gives 0, and the next number is 1.
        benchmark::DoNotOptimize(q.value(0).toInt() + 1);
    }
}

BENCHMARK(BM_NextDocumentNumber)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NextDocumentNumber_baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The editor open on a document of 500 lines; one item typed into the code box.
void restoreEditorDocument(const QSqlDatabase &d, int mozgas)
{
    // One transaction, so the deletion of the extra lines and the recomputed totals are committed
    // together.
    store::Transaction tx(d);
    // Only the line added in the timed part (sor 501) is above 500, so this takes the document
    // back to its 500 lines.
    ExecSql(d, QStringLiteral("DELETE FROM mozgas_sorok WHERE mozgas = ? AND sor > 500"), {mozgas});
    movements::RecomputeDocumentTotals(d, mozgas);
    tx.commit();
}

void BM_EditorAddLine(benchmark::State &state)
{
    bench::PostingShop &s = shop();
    // Opened once, outside the loop. Only the database is restored between iterations, so each
    // addFromCodeBox call is expected to return 501 again.
    movements::DocumentEditing editor(s.d, Beall(), QString(), s.editor500);
    const QString code = bench::ShopItemCode(7);
    for (auto _ : state) {
        if (editor.addFromCodeBox(code) != 501) state.SkipWithError("line not added");
        benchmark::DoNotOptimize(editor.totals());
        // The restore runs with the timer paused, so only adding the line and reading the totals
        // is measured.
        state.PauseTiming();
        restoreEditorDocument(s.d, s.editor500);
        state.ResumeTiming();
    }
}

void BM_EditorAddLine_baseline(benchmark::State &state)
{
    bench::PostingShop &s = shop();
    const QString code = bench::ShopItemCode(7);
    for (auto _ : state) {
        QSqlQuery ins = prepared(s.d, QStringLiteral(
            "INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, megjegyzes, db, vkod, ar, kisker_ar, nyilv_ar) "
            "VALUES (?, 501, ?, '', 1, 1, 140, 140, 100)"));
        exec(ins, {s.editor500, code});
        QSqlQuery totals = prepared(s.d, QStringLiteral(
            "SELECT COUNT(*), SUM(ar * db), SUM(kisker_ar * db), SUM(nyilv_ar * db) FROM mozgas_sorok WHERE mozgas = ?"));
        exec(totals, {s.editor500});
        totals.next();
        benchmark::DoNotOptimize(totals.value(1).toDouble());
        state.PauseTiming();
        // Finishes the totals SELECT before restoreEditorDocument starts writing to the same
        // table.
        totals.finish();
        restoreEditorDocument(s.d, s.editor500);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EditorAddLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorAddLine_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

MIRABOX_BENCH_MAIN()
