// The shop on a PostgreSQL server: posting and reversal, one keystroke of incremental search, a
// barcode lookup and the searches for text inside names and codes, each beside hand-written SQL on the same server in the same run. The shop of
// the run's factor gets onto the server through the program's own copy (--copy-database), whose
// time is printed and kept in the results' context.
//   MIRABOX_BENCH_PG=postgresql:///postgres   an entry naming any database of the server; the shop
//                                             goes into mirabox_shop_<factor> beside it (kept, and
//                                             reused when it is already there)
// Without it nothing runs: bench/run-server starts a throwaway cluster and runs this.
#include "BenchSupport.h"
#include "ContainsWork.h"
#include "ItemPageWork.h"
#include "PostingWork.h"

#include "admin/CopyDatabase.h"
#include "masterdata/ItemSearch.h"
#include "masterdata/Partners.h"
#include "app/ui/MainWindow.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Collation.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/ServerDatabase.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

using bench::pair;
using bench::sqlRows;

namespace {

QString serverEntry(const QString &database)
{
    QUrl url(qEnvironmentVariable("MIRABOX_BENCH_PG"));
    url.setPath(u'/' + database);
    return url.toString();
}

// The server database holding a copy of the shop: made and filled when missing or empty.
QString serverShop(double factor)
{
    const QString name = QStringLiteral("mirabox_shop_%1").arg(QString::number(factor).replace(u'.', u'_'));
    const QString entry = serverEntry(name);
    {
        const QString admin = QStringLiteral("bench-admin");
        const QSqlDatabase d = store::connectServer(qEnvironmentVariable("MIRABOX_BENCH_PG"), admin);
        if (SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), 0, {name}) == 0)
            ExecSql(d, QStringLiteral("CREATE DATABASE %1").arg(name));
        store::closeDatabase(admin);
    }
    {
        const QString probe = QStringLiteral("bench-probe");
        const bool empty = store::serverDatabaseIsEmpty(store::connectServer(entry, probe));
        store::closeDatabase(probe);
        if (!empty) {
            std::fprintf(stderr, "the %s shop is already on the server (%s)\n", qPrintable(QString::number(factor)), qPrintable(name));
            return entry;
        }
    }
    const QString folder = bench::EnsureShop(factor);
    std::fprintf(stderr, "copying the %s shop to the server with --copy-database...\n", qPrintable(QString::number(factor)));
    QElapsedTimer t;
    t.start();
    const QString summary = admin::CopyDatabaseToServer(folder, entry, [&](qint64 done, qint64 total) {
        std::fprintf(stderr, "\r%lld / %lld rows (%.0f s)   ", (long long)done, (long long)total, t.elapsed() / 1000.0);
        return true;
    });
    const double seconds = t.elapsed() / 1000.0;
    std::fprintf(stderr, "\n%s  %.1f s\n", qPrintable(summary), seconds);
    benchmark::AddCustomContext("copy_database_s", QString::number(seconds, 'f', 1).toStdString());
    benchmark::AddCustomContext("copy_database", summary.toStdString());
    return entry;
}

bench::PostingShop &shop()
{
    static bench::PostingShop s = bench::preparePostingShop(store::db());
    return s;
}

void BM_ServerPost(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), false);
    const QString type = bench::typeOf(s.d, id);
    bench::measureAndRestore(state, s.d, id, [&] { movements::PostDocument(s.d, Beall(), type, id, false); });
}

void BM_ServerPost_baseline(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), false);
    bench::measureAndRestore(state, s.d, id, [&] { bench::rawPost(s.d, Beall(), id, false); });
}

void BM_ServerReverse(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), true);
    bench::measureAndRestore(state, s.d, id, [&] {
        if (!movements::ReverseDocument(s.d, Beall(), id)) state.SkipWithError("not reversed");
    });
}

void BM_ServerReverse_baseline(benchmark::State &state)
{
    const bench::PostingShop &s = shop();
    const int id = s.documentFor(int(state.range(0)), true);
    bench::measureAndRestore(state, s.d, id, [&] { bench::rawPost(s.d, Beall(), id, true); });
}

// The main window on the server's shop, made once; RunBenchmarks closes it.
MainWindow &window()
{
    static MainWindow *w = [] {
        static QTemporaryDir dir;
        Beall().workFolder = dir.path();
        auto *w = new MainWindow;
        w->resize(1000, 650);
        QElapsedTimer t;
        t.start();
        w->startSession();
        std::fprintf(stderr, "start of the session on the server: %lld ms\n", static_cast<long long>(t.elapsed()));
        return w;
    }();
    return *w;
}

using bench::kItemSelect;

int shopItems()
{
    static const int n = SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
    return n;
}


void BM_ServerSearchKeystroke(benchmark::State &state)
{
    // The bare indexed query: the first item at or after the typed text in the name order (nulls
    // first, as the name index keeps them).
    const QString order = store::nameOrderCollation(store::db());
    MainWindow &w = window(); // opens the shop before anything reads it
    bench::itemPageKeystrokes(state, w, shopItems(),
                              kItemSelect + QStringLiteral(" AND cikkszam_nev%1 >= ? AND cikkszam_nev%1 < ? "
                                                           "ORDER BY cikkszam_nev%1 NULLS FIRST, cikkszam NULLS FIRST LIMIT 1").arg(order));
}

void BM_ServerBarcodeLookup(benchmark::State &state)
{
    MainWindow &w = window();
    bench::itemPageBarcodes(state, w, shopItems());
}

// Text inside names and codes as the windows search it on the server: the item picker's filter
// keystroke, the detailed item search and the partner picker's filter keystroke, with the trigram
// indexes (0, 1, 2); the baseline reads the same first block with the indexes out of the
// planner's reach (no bitmap scans: what the server did before).
void BM_ServerContainsSearch(benchmark::State &state)
{
    window(); // opens the shop
    switch (state.range(0)) {
    case 0: bench::itemPickerFilterKeystrokes(state); break;
    case 1: bench::detailedItemSearches(state); break;
    default: bench::partnerPickerFilterKeystrokes(state);
    }
}

void withoutTrigramIndexes(const std::function<void()> &work)
{
    ExecSql(QStringLiteral("SET enable_bitmapscan = off"));
    work();
    ExecSql(QStringLiteral("SET enable_bitmapscan = on"));
}

void BM_ServerContainsSearch_baseline(benchmark::State &state)
{
    window();
    const QSqlDatabase d = store::db();
    switch (state.range(0)) {
    case 0:
        bench::typedTexts(state, bench::kItemFilterWords, [&](const QString &typed) {
            withoutTrigramIndexes([&] {
                const masterdata::SqlCondition f = masterdata::PickerFilter(ItemPickKind::PickStockItem, false, typed, d);
                sqlRows(QStringLiteral("SELECT cikkszam, cikkszam_nev, db FROM cikkszam WHERE %1 ORDER BY cikkszam%2 NULLS FIRST, "
                                       "cikkszam NULLS FIRST LIMIT 200").arg(f.where, store::caseFoldCollation(d)), f.binds);
            });
        });
        break;
    case 1:
        bench::detailedWords(state, [&](const QString &word) {
            withoutTrigramIndexes([&] {
                const masterdata::SqlCondition c = masterdata::DetailedSearchFilter(masterdata::SearchTarget::Items,
                                                                                    masterdata::SearchMethod::Anywhere, word, d);
                sqlRows(QStringLiteral("SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE %1 ORDER BY cikkszam NULLS FIRST LIMIT 30")
                            .arg(c.where), c.binds);
            });
        });
        break;
    default:
        bench::typedTexts(state, bench::kPartnerFilterWords, [&](const QString &typed) {
            withoutTrigramIndexes([&] {
                const masterdata::PartnerFilter f = masterdata::partnerFilter(true, typed);
                sqlRows(QStringLiteral("SELECT ugyfel, ugyfel_nev, kapcsolat, telefon FROM ugyfel WHERE %1 ORDER BY ugyfel_nev%2 NULLS FIRST "
                                       "LIMIT 200").arg(f.where, store::nameOrderCollation(d)), f.binds);
            });
        });
    }
}

void registerServerBenchmarks()
{
    if (qEnvironmentVariableIsEmpty("MIRABOX_BENCH_PG")) {
        std::fprintf(stderr, "bench_server: no server, nothing measured (bench/run-server starts one; or set "
                             "MIRABOX_BENCH_PG=postgresql://host/db?user=name)\n");
        return;
    }
    const QString entry = serverShop(bench::BenchFactor());
    bench::OpenShop(entry);
    benchmark::RegisterBenchmark("BM_ServerPost", BM_ServerPost)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ServerPost_baseline", BM_ServerPost_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ServerReverse", BM_ServerReverse)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ServerReverse_baseline", BM_ServerReverse_baseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ServerSearchKeystroke", BM_ServerSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ServerBarcodeLookup", BM_ServerBarcodeLookup)->UseManualTime()->Unit(benchmark::kMillisecond);
    // 0: item picker filter, 1: detailed search, 2: partner picker filter
    benchmark::RegisterBenchmark("BM_ServerContainsSearch", BM_ServerContainsSearch)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ServerContainsSearch_baseline", BM_ServerContainsSearch_baseline)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks(argc, argv, [] {
        try {
            registerServerBenchmarks();
        } catch (const DbError &e) {
            std::fprintf(stderr, "bench_server: %s\n", qPrintable(e.message()));
            std::exit(1);
        }
    });
}
