// Start-up to a usable main window: the program's own steps after the database is chosen (open,
// rounding clean-up, settings, the main window with its session and first page painted), on the
// generated shop beside the same steps on an empty database.
#include "BenchSupport.h"

#include "admin/Users.h"
#include "app/Session.h"
#include "app/ui/MainWindow.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QDir>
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
    for (auto _ : state) {
        TBeall &b = Beall();
        b = TBeall();
        b.workFolder = workFolder();
        b.databaseFolder = folder;
        store::openDatabase(folder, store::defaultConnectionName());
        CleanStockRounding(store::db());
        LoadSettings(store::db(), b);
        admin::SetLoginOffSession(b);
        auto w = std::make_unique<MainWindow>();
        w->resize(1366, 768);   // a common screen, so the first page shows a screenful of rows
        w->startSession();
        w->show();
        QApplication::processEvents();
        w->repaint();   // the first page painted: its visible rows read
        state.PauseTiming();
        w.reset();
        store::closeDatabase(store::defaultConnectionName());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_Startup(benchmark::State &state) { startUp(state, bench::BenchShop()); }
void BM_Startup_baseline(benchmark::State &state) { startUp(state, emptyShop()); }

BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Startup_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

MIRABOX_BENCH_MAIN()
