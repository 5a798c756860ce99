#pragma once
// The big shop the benchmarks run on, made through the program's own core services.
#include "app/Interaction.h"

#include <QSqlDatabase>
#include <QString>

namespace bench {

struct ShopSize {
    double factor = 1.0;        // 1 = 100 000 items, 10 000 partners, 300 000 documents
    int items() const { return int(100000 * factor); }
    int categories() const { return 200; }
    int partners() const { return int(10000 * factor); }
    int documents() const { return int(300000 * factor); }
    int linesPerDocument() const { return 5; }
    int reversals() const { return int(300 * factor) + 1; }
};

// Generates the shop into folder/mirabox.db (a new database). Prints progress to stderr.
void GenerateShop(const QString &folder, const ShopSize &size);

// The folder of the shop of this factor under bench/out (made once, reused by later runs).
QString ShopFolder(double factor);
// Makes the shop of this factor unless it already exists; returns its folder.
QString EnsureShop(double factor);

// Opens a database folder as the program's default connection, with the settings loaded.
QSqlDatabase OpenShop(const QString &folder);
void CloseShop();

// With MIRABOX_BENCH_TRACE=<ms> set, every statement on the connection that takes at least that
// long is printed to stderr with its time (to find what a slow path spends its time on).
void TraceSlowStatements(const QSqlDatabase &d);

// The shop factor a benchmark run measures: MIRABOX_BENCH_FACTOR (bench/run sets it), else 0.1.
double BenchFactor();
// The shop of BenchFactor(), generated when missing.
QString BenchShop();

// A private copy of the shop for benchmarks that write: removed again at exit, so a crash midway
// never leaves the generated shop changed. Returns the copy's folder.
QString WorkCopy(const QString &shopFolder);

// A user who confirms every question, keeps every proposed number and sees no box: flows with
// prompts run through unchanged.
class QuietUser : public UserInteraction {
public:
    void error(const QString &t) override;
    void warning(const QString &) override {}
    void info(const QString &) override {}
    bool question(const QString &, const QString &) override { return true; }
    bool askNumber(const QString &, const QString &, double &, double, bool) override { return true; }
    bool askQuantity(const QString &, const QString &, double &, double, bool) override { return true; }
    bool askText(const QString &, const QString &, QString &, QChar, bool) override { return false; }
    bool askLine(const QString &, const QString &, const QString &, QString &) override { return false; }
    int pickCustomer(bool) override { return -1; }
    QString pickItem(ItemPickKind, const QString &, TCikk &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// Item code of the generated shop's item number i (0-based).
QString ShopItemCode(int i);

// main() of a benchmark executable: an offscreen QApplication, the shop factor and core count in
// the JSON context, then Google Benchmark.
int RunBenchmarks(int argc, char **argv);

} // namespace bench

#define MIRABOX_BENCH_MAIN() \
    int main(int argc, char **argv) { return bench::RunBenchmarks(argc, argv); }
