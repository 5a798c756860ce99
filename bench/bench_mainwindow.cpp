// The main window's hot paths on the generated shop (bench/run: the 1/10 and the 1x shop):
// opening the item page, one keystroke of incremental search, a barcode lookup, a title-click
// sort and a page switch. Each is timed beside the single indexed SQL query that returns the same
// rows, in the same run; the "ratio" counter is ours / SQL.
#include "BenchSupport.h"
#include "ItemPageWork.h"

#include "app/ui/MainWindow.h"
#include "base/Interaction.h"
#include "store/Collation.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using bench::ms;
using bench::pair;
using bench::pairInTurn;
using bench::sqlRows;

namespace {

int shopItems()
{
    static const int n = SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), 0);
    return n;
}

// The window on the shop, made once; RunBenchmarks closes it before the application ends.
MainWindow &window()
{
    static MainWindow *w = [] {
        bench::OpenShop(bench::BenchShop());
        static QTemporaryDir dir;
        Beall().workFolder = dir.path();
        auto *w = new MainWindow;
        w->resize(1000, 650);
        QElapsedTimer t;
        t.start();
        w->startSession();
        std::fprintf(stderr, "start of the session (four lists, item page): %lld ms\n", static_cast<long long>(t.elapsed()));
        return w;
    }();
    return *w;
}


// Reads what the grid shows, as painting would: a screen of rows from the current one.
void readScreen(ListView *l, int rows = 30)
{
    const int first = std::max(0, l->currentRow());
    const int last = std::min(first + rows, l->model()->rowCount());
    for (int r = first; r < last; ++r)
        for (int c = 0; c < l->model()->columnCount(); ++c) benchmark::DoNotOptimize(l->model()->index(r, c).data());
}

// The count a list leaves for when the typing pauses.
auto settled(ListView *l)
{
    return [l] { bench::settle(l->model()); };
}



using bench::kItemSelect;

// Resident size of the process now, in MB (the window with its lists read).
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BM_OpenItemPage(benchmark::State &state)
{
    MainWindow &w = window();
    pairInTurn(
        state, [&] { w.setPage(MainWindow::DocumentsPage); },
        [&] {
            w.setPage(MainWindow::ItemsPage);
            readScreen(w.list(MainWindow::ItemsPage));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE (torolve='N')"));
            sqlRows(kItemSelect + QStringLiteral(" ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200"));
        },
        settled(w.list(MainWindow::ItemsPage)));
    // Memory must not grow with the shop: the lists hold a few blocks of rows whatever their length.
    w.setPage(MainWindow::ItemsPage);
    ListView *items = w.list(MainWindow::ItemsPage);
    for (int r = 0; r < items->model()->rowCount(); r += items->model()->rowCount() / 50 + 1) items->setCurrentRow(r);
    state.counters["rss_mb"] = residentMb();
}

void BM_PageSwitchToDocuments(benchmark::State &state)
{
    MainWindow &w = window();
    w.setPage(MainWindow::ItemsPage);
    pairInTurn(
        state, [&] { w.setPage(MainWindow::ItemsPage); },
        [&] {
            w.setPage(MainWindow::DocumentsPage);
            readScreen(w.list(MainWindow::DocumentsPage));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM mozgas"));
            sqlRows(QStringLiteral("SELECT mozgas, mozgazstr, ugyfel_nev, datum, bizonylat, ar, prntip, storno, konyvelve, ugyfel "
                                   "FROM mozgas ORDER BY mozgas DESC LIMIT 200"));
        },
        settled(w.list(MainWindow::DocumentsPage)));
}


void BM_SearchKeystroke(benchmark::State &state)
{
    MainWindow &w = window(); // opens the shop before anything reads it
    bench::itemPageKeystrokes(state, w, shopItems(),
                              kItemSelect + QStringLiteral(" AND cikkszam_nev COLLATE %1 >= ? AND cikkszam_nev COLLATE %1 < ? "
                                                           "ORDER BY cikkszam_nev COLLATE %1, cikkszam LIMIT 1").arg(store::nameCollation()));
}

void BM_BarcodeLookup(benchmark::State &state)
{
    MainWindow &w = window();
    bench::itemPageBarcodes(state, w, shopItems());
}

void BM_TitleClickSort(benchmark::State &state)
{
    MainWindow &w = window();
    w.setPage(MainWindow::ItemsPage);
    ListView *items = w.list(MainWindow::ItemsPage);
    items->setCurrentRow(items->model()->rowCount() / 3);
    int i = 0;
    bool byName = false;
    pairInTurn(
        state, [&] { byName = i++ % 2 == 0; },
        [&] {
            items->sortByColumn(byName ? 1 : 0);
            readScreen(items);
        },
        [&] {
            sqlRows(kItemSelect + (byName ? QStringLiteral(" ORDER BY cikkszam_nev COLLATE %1, cikkszam LIMIT 200").arg(store::nameCollation())
                                          : QStringLiteral(" ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200")));
        },
        settled(items));
}

} // namespace

BENCHMARK(BM_OpenItemPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarcodeLookup)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleClickSort)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchToDocuments)->UseManualTime()->Unit(benchmark::kMillisecond);

MIRABOX_BENCH_MAIN()
