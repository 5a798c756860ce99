// Start-up to a usable main window: the program's own steps after the database is chosen (open,
// rounding clean-up, settings, the main window with its session and first page painted), on the
// generated shop beside the same steps on an empty database.
#include "BenchSupport.h"

#include "admin/Users.h"
#include "app/ui/MainWindow.h"
#include "base/Session.h"
#include "movements/StockRounding.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "widgets/ListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString emptyShop()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.filePath(QStringLiteral("Data"));
        store::openDatabase(f, QStringLiteral("bench-empty"));   // a new database: layout and seed rows only
        store::closeDatabase(QStringLiteral("bench-empty"));
        return f;
    }();
    return folder;
}

QString workFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

void startUp(benchmark::State &state, const QString &folder)
{
    // Where the time goes, per step (ms per start-up).
    double open = 0, clean = 0, settings = 0, construct = 0, session = 0, shown = 0, deferred = 0;
    QElapsedTimer t;
    auto lap = [&t](double &into) { into += t.nsecsElapsed() / 1e6; t.restart(); };
    for (auto _ : state) {
        t.start();
        TBeall &b = Beall();
        b = TBeall();
        b.workFolder = workFolder();
        b.databaseFolder = folder;
        bench::TraceSlowStatements(store::openDatabase(folder, store::defaultConnectionName()));
        lap(open);
        CleanStockRounding(store::db());
        lap(clean);
        LoadSettings(store::db(), b);
        admin::SetLoginOffSession(b);
        lap(settings);
        auto w = std::make_unique<MainWindow>();
        w->resize(1366, 768);   // a common screen, so the first page shows a screenful of rows
        lap(construct);
        w->startSession();
        lap(session);
        w->show();
        QApplication::processEvents();
        w->repaint();   // the first page painted: its visible rows read
        lap(shown);
        state.PauseTiming();
        // What the item list leaves for once the window is idle (its length), outside the total.
        t.restart();
        bench::settle(w->list(MainWindow::ItemsPage)->model());
        lap(deferred);
        w.reset();
        store::closeDatabase(store::defaultConnectionName());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["open_ms"] = benchmark::Counter(open, avg);
    state.counters["clean_ms"] = benchmark::Counter(clean, avg);
    state.counters["settings_ms"] = benchmark::Counter(settings, avg);
    state.counters["window_ms"] = benchmark::Counter(construct, avg);
    state.counters["session_ms"] = benchmark::Counter(session, avg);
    state.counters["shown_ms"] = benchmark::Counter(shown, avg);
    state.counters["deferred_ms"] = benchmark::Counter(deferred, avg);
}

void BM_Startup(benchmark::State &state) { startUp(state, bench::BenchShop()); }
void BM_Startup_baseline(benchmark::State &state) { startUp(state, emptyShop()); }

BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Startup_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

MIRABOX_BENCH_MAIN()
