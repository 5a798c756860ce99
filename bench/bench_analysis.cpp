// The analyses on the generated shop, each beside the plain SQL that reads the same rows once:
// FIFO of every item (ours stages, walks and writes the layers; the baseline is one pass over
// the receipt lines with a running sum per item), the customer ranking over every document into
// its window, and the monthly revenue into the work table and its chart (goal: at most twice the
// aggregate query).
#include "BenchSupport.h"

#include "reports/Fifo.h"
#include "reports/PartnerReports.h"
#include "reports/SalesReports.h"
#include "reports/ui/AnalysisWindows.h"
#include "reports/ui/ChartWindows.h"
#include "store/Database.h"
#include "store/Sql.h"

#include <benchmark/benchmark.h>

using bench::pair;
using bench::sqlRows;

namespace {

// FIFO writes its work tables: it runs on a private copy.
void openCopy()
{
    static const QString folder = [] {
        const QString copy = bench::WorkCopy(bench::BenchShop());
        bench::OpenShop(copy);
        return copy;
    }();
    (void)folder;
}

const QDate kFirst(2000, 1, 1), kLast(2099, 12, 31);

void BM_FifoAllItems(benchmark::State &state)
{
    openCopy();
    int layers = 0;
    pair(
        state, [&] { layers = reports::CalculateFifo(store::db(), QStringLiteral("0"), QStringLiteral("zzz")); },
        [] {
            sqlRows(QStringLiteral(
                "SELECT s.cikkszam, s.db, s.ar, c.db, SUM(s.db) OVER (PARTITION BY s.cikkszam ORDER BY m.mozgas DESC, s.sor "
                "ROWS UNBOUNDED PRECEDING) AS covered "
                "FROM mozgas_sorok s JOIN mozgas m ON m.mozgas = s.mozgas JOIN cikkszam c ON c.cikkszam = s.cikkszam "
                "WHERE m.prntip = 'B' AND m.konyvelve = 'I' AND m.storno = 'N' AND c.db > 0 AND c.kategoria BETWEEN '0' AND 'zzz'"));
        });
    state.counters["layers"] = layers;
}

void BM_CustomerRanking(benchmark::State &state)
{
    openCopy();
    int rows = 0;
    pair(
        state, [&] {
            RankingWindow w(kFirst, kLast);
            rows = w.list()->model()->rowCount();
        },
        [] {
            sqlRows(QStringLiteral("SELECT ugyfel, COUNT(*), SUM(ar), AVG(ar) FROM mozgas WHERE prntip IN ('S', 'V') "
                                   "AND konyvelve = 'I' AND storno = 'N' AND datum BETWEEN ? AND ? GROUP BY ugyfel"),
                    {kFirst.toString(Qt::ISODate), kLast.toString(Qt::ISODate)});
        });
    state.counters["customers"] = rows;
}

void BM_MonthlyRevenueChart(benchmark::State &state)
{
    openCopy();
    const QString from = QStringLiteral("200001"), to = QStringLiteral("209912");
    int months = 0;
    pair(
        state, [&] {
            const auto values = reports::MonthlyRevenue(store::db(), from, to);
            RevenueChartWindow w(from, to, values);
            months = int(values.size());
        },
        [] {
            sqlRows(QStringLiteral("SELECT SUBSTR(m.datum, 1, 7), SUM(m.ar * p.szorzo * -1) FROM mozgas m "
                                   "JOIN prntip p ON p.prntip = m.prntip WHERE m.prntip IN ('S', 'V') AND m.konyvelve = 'I' "
                                   "AND m.storno = 'N' AND m.datum BETWEEN ? AND ? GROUP BY SUBSTR(m.datum, 1, 7)"),
                    {kFirst.toString(Qt::ISODate), kLast.toString(Qt::ISODate)});
        });
    state.counters["months"] = months;
}

} // namespace

BENCHMARK(BM_FifoAllItems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CustomerRanking)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyRevenueChart)->UseManualTime()->Unit(benchmark::kMillisecond);

MIRABOX_BENCH_MAIN()
