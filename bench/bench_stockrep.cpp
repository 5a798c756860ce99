// Stock reports, the stock card browser, snapshots and the document search on the generated shop,
// each beside the plain SQL that does the same reads and writes in the same run:
//   StockListPdf     every item's stock list to PDF    / reading the report's query
//   StockCardOpen    the browser on an item of 1 000 card rows (first screen read)
//                                                      / the count and the first screen's rows
//   SnapshotSave     a snapshot of every item           / one INSERT ... SELECT (goal: ratio <= 2)
//   DocumentSearch   the search's lookup of a type and number, and the document page moved to it
//                                                      / the indexed lookup alone
// The writes run on a private copy of the shop.
#include "BenchSupport.h"

#include "masterdata/StockSnapshot.h"
#include "masterdata/ui/StockCardWindow.h"
#include "reports/MovementReports.h"
#include "reports/StockReports.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "reports/ui/StockReportWindows.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using bench::pair;
using bench::sqlRows;

namespace {

const QString kCardItem = QStringLiteral("BENCHKARTON");

// The private copy, with one item whose stock card has 1 000 rows.
void shop()
{
    static const bool ready = [] {
        bench::OpenShop(bench::WorkCopy(bench::BenchShop()));
        store::Transaction tx;
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                               "db, fiktiv, torolve, arlistaba) VALUES (?, 'Kartonos cikk', (SELECT MIN(kategoria) FROM kategoria), "
                               "'db', 0, 100, 50, 1000, 'N', 'N', 'I')"),
                {kCardItem});
        for (int i = 0; i < 1000; ++i)
            ExecSql(QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, ar, datum, torol) "
                                   "VALUES (?, ?, 1, ?, 'B', 1, ?, 1, ?, 50, '2024-03-01', 'N')"),
                    {kCardItem, i + 1, i + 1, i, i + 1});
        tx.commit();
        return true;
    }();
    (void)ready;
}

void BM_StockListPdf(benchmark::State &state)
{
    shop();
    QTemporaryDir dir;
    const reports::ReportDefinition def = reports::StockReport(QString(), QStringLiteral("~"), true);
    pair(
        state,
        [&] {
            reports::ReportRun run(def, store::db(), Beall());
            reports::WritePdf(run, dir.filePath(QStringLiteral("keszlet.pdf")));
        },
        [&] { sqlRows(def.sql, def.binds); });
}

void BM_StockCardOpen(benchmark::State &state)
{
    shop();
    const QString select = QStringLiteral(
        "SELECT cikkkarton.*, cikkszam.cikkszam_nev, ugyfel.ugyfel_nev, mozgas.bizonylat FROM cikkkarton "
        "LEFT OUTER JOIN ugyfel ON (cikkkarton.ugyfel = ugyfel.ugyfel) "
        "LEFT OUTER JOIN cikkszam ON (cikkkarton.cikkszam = cikkszam.cikkszam) "
        "LEFT OUTER JOIN mozgas ON (cikkkarton.mozgas = mozgas.mozgas) WHERE cikkkarton.cikkszam = ? ORDER BY cikkkarton.id LIMIT 30");
    pair(
        state,
        [&] {
            StockCardWindow w(kCardItem);
            SqlListModel *m = w.findChild<ListView *>(QStringLiteral("list"))->model();
            for (int r = 0; r < std::min(30, m->rowCount()); ++r)
                for (int c = 0; c < m->columnCount(); ++c) benchmark::DoNotOptimize(m->index(r, c).data());
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE cikkszam = ?"), {kCardItem});
            sqlRows(select, {kCardItem});
        });
}

void BM_SnapshotSave(benchmark::State &state)
{
    shop();
    const QString day = QStringLiteral("2099.01.01"), raw = QStringLiteral("2099.01.02");
    pair(
        state, [&] { masterdata::SaveSnapshot(store::db(), day); },
        [&] {
            store::Transaction tx;
            ExecSql(QStringLiteral("INSERT INTO cikkment (datum, cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db) "
                                   "SELECT ?, cikkszam, cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db FROM cikkszam WHERE torolve = 'N'"),
                    {raw});
            tx.commit();
        },
        [&] {
            ExecSql(QStringLiteral("DELETE FROM cikkment WHERE datum IN (?, ?)"), {day, raw});
        });
}

void BM_DocumentSearch(benchmark::State &state)
{
    shop();
    static const int documents = SqlInt(QStringLiteral("SELECT MAX(mozgaz) FROM mozgas WHERE prntip = 'S'"), 1);
    ListConfig c;
    c.source.table = QStringLiteral("mozgas");
    c.columns = {{.field = QStringLiteral("mozgazstr"), .heading = QStringLiteral("bizonylat")},
                 {.field = QStringLiteral("datum"), .heading = QStringLiteral("dátum"), .kind = ColumnKind::Date}};
    c.sortField = QStringLiteral("mozgas");
    c.sortDescending = true;
    ListView list(c);
    int number = 1;
    pair(
        state,
        [&] {
            const int id = reports::FindDocument(QStringLiteral("S"), reports::ParseDocumentNumber(QStringLiteral("S-%1").arg(number)));
            benchmark::DoNotOptimize(list.locateKey(id));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT mozgas FROM mozgas WHERE prntip = ? AND mozgaz = ?"), {QStringLiteral("S"), number});
        },
        [&] { number = 1 + int(QRandomGenerator::global()->bounded(documents)); });
}

} // namespace

BENCHMARK(BM_StockListPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StockCardOpen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotSave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSearch)->UseManualTime()->Unit(benchmark::kMillisecond);

MIRABOX_BENCH_MAIN()
