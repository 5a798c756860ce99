// Taking over an old shop: the generated shop written out as Paradox tables (once, beside the
// shop under bench/out) and imported into a new database, beside loading the same rows from the
// shop's own file with plain prepared INSERTs in one transaction into a new database. Both sides
// build the same new database (layout, indexes, basic rows); ours also reads the Paradox files,
// cleans, checks and writes the report. peak_rss_mb is the process's peak during the import (the
// kernel's high-water mark reset before it), growth_mb that peak over the size before the import.
#include "BenchSupport.h"
#include "ParadoxWriter.h"

#include "admin/legacy/LegacyImport.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

QString paradoxShop(double factor)
{
    const QString folder = bench::ShopFolder(factor) + QStringLiteral("_paradox");
    const QString done = QDir(folder).filePath(QStringLiteral("kesz"));
    if (QFile::exists(done)) return folder;
    const QString shop = bench::EnsureShop(factor);
    std::fprintf(stderr, "writing the %s shop as Paradox tables into %s...\n", qPrintable(QString::number(factor)), qPrintable(folder));
    QElapsedTimer t;
    t.start();
    {
        const QSqlDatabase d = store::openDatabase(shop, QStringLiteral("bench-paradox-source"));
        testsupport::writeDatabaseAsParadox(d, folder, true);
    }
    store::closeDatabase(QStringLiteral("bench-paradox-source"));
    QFile(done).open(QIODevice::WriteOnly);
    std::fprintf(stderr, "written in %.1f s\n", t.elapsed() / 1000.0);
    return folder;
}

void plainInserts(const QString &shop, const QString &target)
{
    const QString source = QStringLiteral("bench-plain-source");
    {
    const QSqlDatabase from = store::openDatabase(shop, source);
    store::openDatabase(target, QStringLiteral("bench-plain"), [&](const QSqlDatabase &to) {
        for (const store::TableDef &t : store::schema()) {
            if (t.name == QLatin1String("fifo") || t.name == QLatin1String("fifotmp") || t.name == QLatin1String("tmp_nyereseg")) continue;
            QStringList names, marks;
            for (const store::FieldDef &f : t.fields) names << f.name, marks << QStringLiteral("?");
            store::run(to, QStringLiteral("DELETE FROM %1").arg(t.name));
            QSqlQuery ins = bench::prepared(to, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(u','), marks.join(u',')));
            QSqlQuery q = store::run(from, QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), t.name));
            QVariantList row;
            while (q.next()) {
                row.clear();
                for (int i = 0; i < names.size(); ++i) row << q.value(i);
                bench::exec(ins, row);
            }
        }
    });
    }
    store::closeDatabase(QStringLiteral("bench-plain"));
    store::closeDatabase(source);
}

// A line of /proc/self/status in kB: "VmHWM" the peak since the last reset, "VmRSS" now.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

void resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_LegacyImport(benchmark::State &state)
{
    const QString old = paradoxShop(bench::BenchFactor());
    const QString shop = bench::BenchShop();
    std::unique_ptr<QTemporaryDir> ours, plain;
    long peak = 0, before = 0;
    qint64 rows = 0;
    bench::pair(
        state,
        [&] {
            resetPeakRss();
            before = std::max(before, statusKb("VmRSS"));
            const auto r = admin::legacy::ImportLegacyFolder(old, ours->filePath(QStringLiteral("uj")), ours->path());
            peak = std::max(peak, statusKb("VmHWM"));
            rows = r.report.rowsImported();
        },
        [&] { plainInserts(shop, plain->filePath(QStringLiteral("uj"))); },
        [&] {
            ours = std::make_unique<QTemporaryDir>();
            plain = std::make_unique<QTemporaryDir>();
        });
    state.counters["rows"] = double(rows);
    state.counters["peak_rss_mb"] = peak / 1024.0;
    state.counters["growth_mb"] = (peak - before) / 1024.0;
}

} // namespace

// Minutes per iteration on the 1× shop, and the Paradox copy of a shop is made once: only on
// request (MIRABOX_BENCH_LEGACY=1), so a plain bench/run does not spend an hour here.
int main(int argc, char **argv)
{
    return bench::RunBenchmarks(argc, argv, [] {
        if (qEnvironmentVariableIntValue("MIRABOX_BENCH_LEGACY") != 1) {
            std::fprintf(stderr, "bench_legacy: not asked for, nothing measured (MIRABOX_BENCH_LEGACY=1)\n");
            return;
        }
        benchmark::RegisterBenchmark("BM_LegacyImport", BM_LegacyImport)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
    });
}
