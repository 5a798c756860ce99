// The free SQL window on the generated shop: a SELECT over every stock card row shows its first
// rows without reading the rest. Timed beside the raw SQL that reads the same first block, in the
// same run; the "ratio" counter is ours / SQL and should not grow with the shop.
#include "BenchSupport.h"

#include "sqlwindow/SqlRunner.h"
#include "sqlwindow/ui/SqlEditor.h"
#include "sqlwindow/ui/SqlWindow.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <benchmark/benchmark.h>

using bench::pair;

namespace {

const QString kAllCards = QStringLiteral("SELECT * FROM cikkkarton");

QSqlDatabase &shop()
{
    static QSqlDatabase d = bench::OpenShop(bench::BenchShop());
    return d;
}

// What the first block of the result costs with SQL alone: every column of its rows read.
void firstBlockBySql()
{
    QSqlQuery q = store::run(kAllCards + QStringLiteral(" LIMIT %1").arg(sqlwindow::QueryResultModel::kBlock));
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
}

void readScreen(const QAbstractItemModel *m, int rows = 30)
{
    for (int r = 0; r < std::min(rows, m->rowCount()); ++r)
        for (int c = 0; c < m->columnCount(); ++c) benchmark::DoNotOptimize(m->index(r, c).data());
}

void BM_SqlResultFirstRows(benchmark::State &state)
{
    shop();
    state.counters["rows"] = SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), 0);
    pair(
        state,
        [] {
            sqlwindow::QueryResultModel m(store::db(), kAllCards);
            readScreen(&m);
        },
        firstBlockBySql);
}
BENCHMARK(BM_SqlResultFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SqlWindowRunShowsFirstRows(benchmark::State &state)
{
    shop();
    SqlWindow w;
    w.findChild<SqlEditor *>(QStringLiteral("SynEdit"))->setPlainText(kAllCards);
    pair(
        state,
        [&] {
            w.run();
            readScreen(w.findChild<QTableView *>(QStringLiteral("grid"))->model());
        },
        firstBlockBySql);
}
BENCHMARK(BM_SqlWindowRunShowsFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

MIRABOX_BENCH_MAIN();
