// The main window's "Excelbe" on the whole item list: every field of every item written as
// delimited Windows-1250 text, beside sqlite3 -csv writing the same query to a file, in the same
// run. Goal: ratio <= 2. The HTML export of the item grid and the Excel workbook of the same rows
// are timed beside the same baseline for comparison.
#include "BenchSupport.h"

#include "reports/export/DelimitedExport.h"
#include "reports/export/HtmlExport.h"
#include "reports/export/XlsxExport.h"
#include "reports/ui/ExportDialogs.h"
#include "store/Database.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Shop {
    QString folder;
    ListView *list = nullptr;   // a top-level window: RunBenchmarks deletes it before the application
    QTemporaryDir out;
};

Shop &shop()
{
    static Shop s = [] {
        Shop s;
        s.folder = bench::BenchShop();
        bench::OpenShop(s.folder);
        ListConfig c;
        c.source.table = QStringLiteral("cikkszam");
        c.source.filter = QStringLiteral("torolve = 'N'");
        c.columns = {{.field = "cikkszam", .heading = "cikkszám", .share = 20},
                     {.field = "cikkszam_nev", .heading = "megnevezés", .share = 30},
                     {.field = "kategoria", .heading = "kategória", .share = 10},
                     {.field = "db", .heading = "készlet", .share = 10, .kind = ColumnKind::Quantity},
                     {.field = "kisker_ar", .heading = "ker.ár", .share = 10, .kind = ColumnKind::Money}};
        c.sortField = QStringLiteral("cikkszam");
        s.list = new ListView(c);
        return s;
    }();
    return s;
}

// sqlite3 -csv of the statement the export runs (its binds written in: the filter has none).
void sqliteCsv(const QString &sql, const QString &file)
{
    QProcess p;
    p.setStandardOutputFile(file);
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"),
                                        store::databaseFile(shop().folder), sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) std::fprintf(stderr, "sqlite3 failed\n");
}

QString statementOf(const ListView *list, bool allFields)
{
    QStringList select;
    if (allFields) {
        for (const reports::ExportColumn &c : reports::tableColumns(QStringLiteral("cikkszam")))
            select << QStringLiteral("cikkszam.") + c.field;
    } else {
        for (const ListColumn &c : list->model()->columns()) select << QStringLiteral("cikkszam.") + c.field;
    }
    return list->model()->streamStatement(select.join(QStringLiteral(", ")));
}

void BM_DelimitedItemList(benchmark::State &state)
{
    Shop &s = shop();
    int rows = 0;
    bench::pair(
        state,
        [&] {
            auto src = tableRowSource(s.list);
            reports::ExportProgress p;
            p.step = [](int, int) {};
            p.stopRequested = [] { return false; };
            const reports::ExportResult r = reports::writeDelimited(*src, s.out.filePath("items.csv"), {}, p);
            if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
            rows = r.rows;
        },
        [&] { sqliteCsv(statementOf(s.list, true), s.out.filePath("items-sqlite.csv")); });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DelimitedItemList)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_HtmlItemGrid(benchmark::State &state)
{
    Shop &s = shop();
    bench::pair(
        state,
        [&] {
            auto src = gridRowSource(s.list);
            const reports::ExportResult r =
                reports::writeGridHtml(*src, s.out.filePath("items.htm"), {.title = QStringLiteral("Cikktörzs")});
            if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
        },
        [&] { sqliteCsv(statementOf(s.list, false), s.out.filePath("grid-sqlite.csv")); });
}
BENCHMARK(BM_HtmlItemGrid)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_XlsxItemList(benchmark::State &state)
{
    Shop &s = shop();
    bench::pair(
        state,
        [&] {
            auto src = tableRowSource(s.list);
            const reports::ExportResult r = reports::writeXlsx(*src, s.out.filePath("items.xlsx"), {});
            if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
        },
        [&] { sqliteCsv(statementOf(s.list, true), s.out.filePath("items-sqlite.csv")); });
}
BENCHMARK(BM_XlsxItemList)->Unit(benchmark::kMillisecond)->UseManualTime();

// Memory stays flat with the row count: the stock card rows (150 000 on the 1/10 shop) exported
// with a LIMIT of 15 000 and of 150 000; run each alone and compare the peak resident size.
void BM_DelimitedCardRows(benchmark::State &state)
{
    Shop &s = shop();
    const QString sql = QStringLiteral("SELECT * FROM cikkkarton ORDER BY id LIMIT %1").arg(state.range(0));
    int rows = 0;
    bench::pair(
        state,
        [&] {
            reports::QueryRowSource src(store::db(), sql, {}, {}, QStringLiteral("cikkkarton"));
            const reports::ExportResult r = reports::writeDelimited(src, s.out.filePath("cards.csv"), {});
            if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
            rows = r.rows;
        },
        [&] { sqliteCsv(sql, s.out.filePath("cards-sqlite.csv")); });
    state.counters["rows"] = rows;
}
BENCHMARK(BM_DelimitedCardRows)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

MIRABOX_BENCH_MAIN()
