/*
 * Builds and serves the shop databases the benchmarks run on, and the main() they share.
 * EnsureShop generates a shop only when its database file is missing. It does so through the
 * program's own partner, item and document services, in a temporary folder that is renamed into
 * place only when complete. OpenShop then attaches a shop as the default connection with settings
 * loaded, and WorkCopy gives writing benchmarks a per-process copy that is deleted at exit.
 * RunBenchmarks sets up an offscreen QApplication and a user who answers every prompt, runs Google
 * Benchmark, and then removes the windows before closing the database connection.
 */
#include "BenchSupport.h"

#include "base/Interaction.h"
#include "masterdata/Items.h"
#include "masterdata/Partners.h"
#include "movements/Documents.h"
#include "movements/Posting.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace bench {

namespace {

// The document number modulo 10 picks one character here, so every ten documents hold two B, five
// S and one each of V, E and J.
const char *kTypes = "BBSSSSVEJS"; // receipts and sales dominate, as in a shop


// Each call rewrites a single stderr line in place through \r, so repeated calls show a running
// counter; the call where done equals total ends the line.
void progress(const char *what, qint64 done, qint64 total, const QElapsedTimer &t)
{
    std::fprintf(stderr, "\r%s: %lld / %lld (%.0f s)   ", what, (long long)done, (long long)total, t.elapsed() / 1000.0);
    if (done == total) std::fprintf(stderr, "\n");
}

} // namespace

// Pads the number to six digits, so 45 gives "C000045"; GenerateShop names its items with this, so
// a benchmark can rebuild any generated item's code from its number.
QString ShopItemCode(int i) { return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')); }

// Every row is fetched and its first column passed to DoNotOptimize so the read is not optimised
// away; an empty result returns 0.
int sqlRows(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = store::run(sql, binds);
    int n = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++n;
    }
    return n;
}

// An unset, non-numeric, zero or negative value falls back to 0.1; "3" gives 3.
double BenchFactor()
{
    bool ok = false;
    const double f = qEnvironmentVariable("MIRABOX_BENCH_FACTOR").toDouble(&ok);
    return ok && f > 0 ? f : 0.1;
}

QString BenchShop() { return EnsureShop(BenchFactor()); }

namespace {

// Function-local static, built on WorkCopy's first call before the atexit handler is registered,
// so it is still alive when that handler runs.
QStringList &workCopies()
{
    static QStringList folders;
    return folders;
}

void removeWorkCopies()
{
    for (const QString &f : workCopies()) QDir(f).removeRecursively();
}

} // namespace

QString WorkCopy(const QString &shopFolder)
{
    // The process id in the name keeps concurrent benchmark processes apart, and a leftover folder
    // of the same name is removed before copying.
    const QString copy = QStringLiteral("%1.work-%2").arg(shopFolder).arg(QCoreApplication::applicationPid());
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    // Only the database file is copied; a failed copy is reported, but the folder is returned
    // anyway.
    if (!QFile::copy(store::databaseFile(shopFolder), store::databaseFile(copy)))
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(shopFolder));
    // The cleanup handler is registered once, on the first copy, and removes every folder listed
    // by the time it runs.
    if (workCopies().isEmpty()) std::atexit(removeWorkCopies);
    workCopies() << copy;
    return copy;
}

int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp)
{
    // Windows are measured offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's remark on every shown window would bury the results.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            // The handler is a captureless lambda, so it reaches the earlier handler through the
            // static; every other message is passed on unchanged.
            if (!text.contains(QLatin1String("propagateSizeHints"))) previous(type, context, text);
        });
    QApplication app(argc, argv);
    // Static, so the installed user stays valid until it is unregistered just before returning.
    static QuietUser quiet;
    setUserInteraction(&quiet);
    benchmark::AddCustomContext("shop_factor", QString::number(BenchFactor()).toStdString());
    benchmark::AddCustomContext("nproc", std::to_string(std::thread::hardware_concurrency()));
    // setUp runs after the context is added and before the library parses its flags and runs, so
    // benchmarks it registers take part.
    if (setUp) setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Windows a benchmark kept open for all its runs go before the application and the database.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) windows << w;
    for (const QPointer<QWidget> &w : windows) delete w.data();
    // Closed only if some benchmark opened the default connection.
    if (QSqlDatabase::contains(store::defaultConnectionName())) CloseShop();
    setUserInteraction(nullptr);
    return 0;
}

QString ShopFolder(double factor)
{
    // Factor 0.1 gives the folder shop-0.1 under the build-time output directory.
    return QDir(QStringLiteral(MIRABOX_BENCH_OUT)).filePath(QStringLiteral("shop-%1").arg(factor));
}

QString EnsureShop(double factor)
{
    const QString folder = ShopFolder(factor);
    // The database file appears only after a complete generation, because GenerateShop renames its
    // temporary folder into place last.
    if (!QFileInfo::exists(store::databaseFile(folder))) {
        ShopSize size;
        size.factor = factor;
        GenerateShop(folder, size);
    }
    return folder;
}

void TraceSlowStatements(const QSqlDatabase &d)
{
    bool ok = false;
    static double minMs = qEnvironmentVariable("MIRABOX_BENCH_TRACE").toDouble(&ok);
    if (!ok) return;
    const QVariant handle = d.driver()->handle();
    // Only the SQLite driver's handle is a sqlite3 pointer; other drivers stay untraced.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.data());
    // The profile callback gets the statement's run time in nanoseconds: 2 500 000 ns becomes 2.5
    // ms and is printed if at or above the threshold.
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, [](unsigned, void *, void *stmt, void *ns) -> int {
        const double ms = double(*static_cast<sqlite3_int64 *>(ns)) / 1e6;
        if (ms >= minMs) {
            // Bound values are substituted into the text; a null result prints as ?, and the text
            // is released with sqlite3_free.
            char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
            std::fprintf(stderr, "%8.2f ms  %s\n", ms, sql ? sql : "?");
            sqlite3_free(sql);
        }
        return 0;
    }, nullptr);
}

QSqlDatabase OpenShop(const QString &folder)
{
    QSqlDatabase d = store::openDatabase(folder, store::defaultConnectionName());
    TraceSlowStatements(d);
    // Tracing is attached first, so statements run while the settings load into Beall() are traced
    // too.
    LoadSettings(d, Beall());
    return d;
}

void CloseShop() { store::closeDatabase(store::defaultConnectionName()); }

void GenerateShop(const QString &folder, const ShopSize &size)
{
    // This user answers every prompt the saving and posting services raise, until the earlier user
    // is restored at the end.
    QuietUser yes;
    UserInteraction *before = &ui();
    setUserInteraction(&yes);
    QDir(folder).removeRecursively();
    // Built under folder.tmp and renamed at the end, so an interrupted run never leaves a database
    // that EnsureShop would take as finished.
    const QString tmp = folder + QStringLiteral(".tmp");
    QDir(tmp).removeRecursively();
    QElapsedTimer timer;
    timer.start();
    {
        // d lives only inside this block, so no handle to the generate connection remains when
        // closeDatabase removes it below.
        QSqlDatabase d = store::openDatabase(tmp, QStringLiteral("generate"));
        // Generation only: durability per commit is not what is measured here.
        ExecSql(d, QStringLiteral("PRAGMA synchronous=OFF"));
        TBeall s;
        LoadSettings(d, s);
        // Fixed seed, so each generation of the same size makes the same random choices.
        QRandomGenerator rng(20261212);

        {
            store::Transaction tx(d);
            for (int c = 0; c < size.categories(); ++c)
                ExecSql(d, QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (?, ?)"),
                        {QStringLiteral("K%1").arg(c, 3, 10, QLatin1Char('0')), QStringLiteral("Kategória %1").arg(c)});
            tx.commit();
        }
        QList<int> customers, suppliers;
        {
            store::Transaction tx(d);
            for (int p = 0; p < size.partners(); ++p) {
                // Every fifth partner (p = 0, 5, 10, …) is a supplier and the rest are customers;
                // their ids are kept for items and documents.
                masterdata::Partner partner = masterdata::newPartner(p % 5 != 0, s);
                partner.ugyfel_nev = QStringLiteral("Partner %1 Kft.").arg(p, 5, 10, QLatin1Char('0'));
                partner.kapcsolat = QStringLiteral("Kapcsolat %1").arg(p);
                partner.telefon = QStringLiteral("06-1-%1").arg(1000000 + p);
                masterdata::savePartner(d, partner);
                (p % 5 != 0 ? customers : suppliers).append(partner.ugyfel);
            }
            tx.commit();
        }
        progress("partnerek", size.partners(), size.partners(), timer);

        const int items = size.items();
        // Prices and service flags are kept by item number, so document lines are priced without
        // reading the items back.
        QVector<double> kisker(items), nyilv(items);
        QVector<bool> service(items);
        for (int i = 0; i < items; i += 5000) {
            store::Transaction tx(d);
            for (int k = i; k < qMin(items, i + 5000); ++k) {
                masterdata::ItemRecord item;
                item.cikkszam = ShopItemCode(k);
                item.cikkszam_nev = QStringLiteral("Termék %1 %2").arg(QChar(u'A' + k % 26)).arg(k);
                item.kategoria = QStringLiteral("K%1").arg(k % size.categories(), 3, 10, QLatin1Char('0'));
                item.mert = QStringLiteral("db");
                // k = 1000 gives book price 103 and retail price 144.2; every 50th item is a
                // service item.
                item.nyilv_ar = 100 + (k % 997);
                item.kisker_ar = item.nyilv_ar * 1.4;
                item.minkeszlet = k % 7;
                service[k] = k % 50 == 0;
                item.fiktiv = service[k] ? QStringLiteral("I") : QStringLiteral("N");
                item.termekszam = QStringLiteral("599%1").arg(k, 10, 10, QLatin1Char('0'));
                item.sorszam = k + 1;
                // Items go to the suppliers in turn; with no suppliers, value() gives 0.
                item.ugyfel = suppliers.value(k % qMax(1, int(suppliers.size())));
                masterdata::SaveItem(d, s, item, true);
                kisker[k] = item.kisker_ar;
                nyilv[k] = item.nyilv_ar;
            }
            tx.commit();
            progress("cikkek", qMin(items, i + 5000), items, timer);
        }

        const int docs = size.documents();
        const QDate start = QDate::currentDate().addDays(-3 * 365);
        QList<int> reversible;
        for (int i = 0; i < docs; i += 500) {
            store::Transaction tx(d);
            for (int k = i; k < qMin(docs, i + 500); ++k) {
                const QString type(QChar::fromLatin1(kTypes[k % 10]));
                const bool supplierDoc = type == QLatin1String("B");
                const bool noPartner = type == QLatin1String("E") || type == QLatin1String("J");
                const int partner = noPartner ? 0
                    : supplierDoc ? suppliers.value(rng.bounded(int(suppliers.size())))
                                  : customers.value(rng.bounded(int(customers.size())));
                // Dates spread evenly over the three years up to today: with 30 000 documents,
                // document 15 000 falls 547 days after start.
                const QDate date = start.addDays(qint64(k) * 3 * 365 / qMax(1, docs));
                const int id = movements::CreateDocumentHeader(d, type, s.szallmegj, partner, QString(), date);
                for (int l = 1; l <= size.linesPerDocument(); ++l) {
                    const int it = rng.bounded(items);
                    const double qty = 1 + rng.bounded(20);
                    // Receipts (B) are priced at book price, and all other types at retail.
                    const double price = supplierDoc ? nyilv[it] : kisker[it];
                    movements::AppendDocumentLine(d, id, l, ShopItemCode(it), price, kisker[it], nyilv[it], qty);
                }
                const bool cash = type == QLatin1String("S") || type == QLatin1String("V");
                // Only S and V documents go to the cash box; each is marked posted before
                // PostDocument runs.
                ExecSql(d, QStringLiteral("UPDATE mozgas SET cassaba=?, konyvelve='I' WHERE mozgas=?"),
                        {cash ? QStringLiteral("I") : QStringLiteral("N"), id});
                movements::PostDocument(d, s, type, id, false);
                // Every (docs / reversals())-th document is kept: at factor 0.1, 30 000 / 31 =
                // 967, which gives 31 documents.
                if (k % qMax(1, docs / size.reversals()) == 0) reversible.append(id);
            }
            tx.commit();
            if ((i / 500) % 20 == 0 || i + 500 >= docs) progress("bizonylatok", qMin(docs, i + 500), docs, timer);
        }
        {
            store::Transaction tx(d);
            // Reversals run only after every document is posted, in one transaction.
            for (int id : reversible) movements::ReverseDocument(d, s, id);
            tx.commit();
        }
        progress("sztornók", reversible.size(), reversible.size(), timer);
        // Durability is restored, statistics are gathered for the planner, and the checkpoint
        // folds logged pages into the database file, which is all WorkCopy copies.
        ExecSql(d, QStringLiteral("PRAGMA synchronous=FULL"));
        ExecSql(d, QStringLiteral("ANALYZE"));
        ExecSql(d, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    store::closeDatabase(QStringLiteral("generate"));
    // The parent folder is created so the rename has a target; a failed rename is only reported.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (!QDir().rename(tmp, folder)) std::fprintf(stderr, "cannot move %s\n", qPrintable(tmp));
    std::fprintf(stderr, "kész: %s (%.0f s)\n", qPrintable(folder), timer.elapsed() / 1000.0);
    setUserInteraction(before);
}

} // namespace bench
