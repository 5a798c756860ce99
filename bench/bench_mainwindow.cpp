// The main window's hot paths on a big shop (100 000 items, 10 000 partners, 300 000 documents):
// opening the item page, one keystroke of incremental search, a barcode lookup, a title-click
// sort and a page switch. Each is timed beside the single indexed SQL query that returns the same
// rows, in the same run; the "ratio" counter is ours / SQL.
#include "app/Interaction.h"
#include "app/ui/MainWindow.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kItems = 100000, kPartners = 10000, kDocuments = 300000;

// Answers nothing: the timed paths never ask.
class SilentUser : public UserInteraction {
public:
    void error(const QString &t) override { std::fprintf(stderr, "error: %s\n", qPrintable(t)); }
    void warning(const QString &) override {}
    void info(const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    bool askNumber(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askQuantity(const QString &, const QString &, double &, double, bool) override { return false; }
    bool askText(const QString &, const QString &, QString &, QChar, bool) override { return false; }
    bool askLine(const QString &, const QString &, const QString &, QString &) override { return false; }
    int pickCustomer(bool) override { return -1; }
    QString pickItem(ItemPickKind, const QString &, TCikk &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// A quick big shop made with plain SQL (the full generator comes with the benchmark harness).
void generateShop()
{
    store::Transaction tx;
    ExecSql(QStringLiteral(
        "INSERT INTO kategoria (kategoria, kategoria_nev) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
        "SELECT printf('K%02d', i), 'kategória ' || i FROM n"));
    ExecSql(QStringLiteral(
        "INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, fiktiv, torolve, termekszam) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT printf('C%06d', (i * 7919) % 100003), "
        "  substr('Alma  BarackCsavarDobozEgérkFestékGumi  Hajó  Ízlés Kábel ', (i % 10) * 6 + 1, 6) || ' ' || "
        "  substr('fehér piros kék   zöld  fekete', (i / 10 % 5) * 6 + 1, 6) || ' ' || (i % 997), "
        "  printf('K%02d', i % 20 + 1), 'db', i % 7, 100 + i % 900, 80 + i % 700, (i * 13) % 41 - 5, "
        "  CASE WHEN i % 50 = 0 THEN 'I' ELSE 'N' END, CASE WHEN i % 100 = 0 THEN 'I' ELSE 'N' END, printf('599%010d', i) FROM n"),
            {kItems});
    ExecSql(QStringLiteral(
        "INSERT INTO ugyfel (ugyfel_nev, kapcsolat, telefon, cim_irsz, cim_varos, cim_cim, vevo, torolve) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT char(65 + i % 26) || char(97 + i / 26 % 26) || ' partner ' || i, 'kapcsolat ' || i, '06-1-' || i, "
        "  printf('%04d', 1000 + i % 9000), 'Város ' || (i % 300), 'Fő utca ' || i, "
        "  CASE WHEN i % 2 = 0 THEN 'I' ELSE 'N' END, 'N' FROM n"),
            {kPartners});
    ExecSql(QStringLiteral(
        "INSERT INTO mozgas (mozgaz, prntip, ugyfel, ugyfel_nev, datum, bizonylat, konyvelve, storno, mozgazstr, ar, kisker_ar, nyilv_ar) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT i / 5 + 1, substr('BSVEJ', i % 5 + 1, 1), i % 10000 + 1, 'partner ' || (i % 10000 + 1), "
        "  date('2015-01-01', '+' || (i / 100) || ' days'), 'R-' || i, 'I', CASE WHEN i % 97 = 0 THEN 'I' ELSE 'N' END, "
        "  substr('BSVEJ', i % 5 + 1, 1) || printf('%07d', i / 5 + 1), i * 1.5, i * 2.0, i * 1.2 FROM n"),
            {kDocuments});
    tx.commit();
}

MainWindow *g_window = nullptr;

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Reads what the grid shows on its first screen, as painting would.
void readScreen(ListView *l, int rows = 30)
{
    const int n = std::min(rows, l->model()->rowCount());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < l->model()->columnCount(); ++c) benchmark::DoNotOptimize(l->model()->index(r, c).data());
}

int sqlRows(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = store::run(sql, binds);
    int n = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0));
        ++n;
    }
    return n;
}

// Times ours and the SQL baseline in the same iteration (after an untimed preparation); reports
// ours as the iteration time.
template <typename Ours, typename Sql, typename Prepare = void (*)()>
void pair(benchmark::State &state, Ours ours, Sql sql, Prepare prepare = [] {})
{
    double oursMs = 0, sqlMs = 0;
    for (auto _ : state) {
        prepare();
        auto t0 = std::chrono::steady_clock::now();
        ours();
        auto t1 = std::chrono::steady_clock::now();
        sql();
        auto t2 = std::chrono::steady_clock::now();
        oursMs += ms(t1 - t0);
        sqlMs += ms(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["sql_ms"] = sqlMs / n;
    state.counters["ratio"] = sqlMs > 0 ? oursMs / sqlMs : 0;
}

const QString kItemSelect = QStringLiteral(
    "SELECT cikkszam, cikkszam_nev, kategoria, mert, nyilv_ar, kisker_ar, db, minkeszlet, fiktiv, termekszam, ubeszar, dat_ubesz "
    "FROM cikkszam WHERE (torolve='N')");

void BM_OpenItemPage(benchmark::State &state)
{
    MainWindow &w = *g_window;
    pair(
        state,
        [&] {
            w.setPage(MainWindow::ItemsPage);
            readScreen(w.list(MainWindow::ItemsPage));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE (torolve='N')"));
            sqlRows(kItemSelect + QStringLiteral(" ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200"));
        },
        [&] { w.setPage(MainWindow::DocumentsPage); });
}

void BM_PageSwitchToDocuments(benchmark::State &state)
{
    MainWindow &w = *g_window;
    w.setPage(MainWindow::ItemsPage);
    pair(
        state,
        [&] {
            w.setPage(MainWindow::DocumentsPage);
            readScreen(w.list(MainWindow::DocumentsPage));
        },
        [&] {
            sqlRows(QStringLiteral("SELECT COUNT(*) FROM mozgas"));
            sqlRows(QStringLiteral("SELECT mozgas, mozgazstr, ugyfel_nev, datum, bizonylat, ar, prntip, storno, konyvelve, ugyfel "
                                   "FROM mozgas ORDER BY mozgas DESC LIMIT 200"));
        },
        [&] { w.setPage(MainWindow::ItemsPage); });
}

const QStringList kPrefixes{"ba", "Cs", "fe", "ká", "gu", "hA", "Íz", "al", "do", "eg"};

void BM_SearchKeystroke(benchmark::State &state)
{
    MainWindow &w = *g_window;
    w.setPage(MainWindow::ItemsPage);
    ListView *items = w.list(MainWindow::ItemsPage);
    w.setItemSearchMode(SearchMode::Prefix);
    items->sortByColumn(1); // by name, as a shop assistant searches
    int i = 0;
    pair(
        state,
        [&] {
            const QString text = kPrefixes[i % kPrefixes.size()] + QStringLiteral("a").repeated(i / kPrefixes.size() % 2);
            items->searchBox()->setText(text);
        },
        [&] {
            const QString text = kPrefixes[i % kPrefixes.size()] + QStringLiteral("a").repeated(i / kPrefixes.size() % 2);
            sqlRows(kItemSelect + QStringLiteral(" AND cikkszam_nev COLLATE NOCASE >= ? AND cikkszam_nev COLLATE NOCASE < ? "
                                                 "ORDER BY cikkszam_nev COLLATE NOCASE, cikkszam LIMIT 1"),
                    {text, text + QString::fromUcs4(U"\U0010FFFF")});
            ++i;
        });
    items->sortByColumn(0);
}

void BM_BarcodeLookup(benchmark::State &state)
{
    MainWindow &w = *g_window;
    w.setPage(MainWindow::ItemsPage);
    ListView *items = w.list(MainWindow::ItemsPage);
    w.setItemSearchMode(SearchMode::Barcode);
    QRandomGenerator rng(7);
    QString code;
    pair(
        state,
        [&] {
            code = QStringLiteral("C%1").arg((rng.bounded(1, kItems) * 7919) % 100003, 6, 10, QLatin1Char('0'));
            items->searchBox()->setText(code);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(items->searchBox(), &enter);
        },
        [&] { sqlRows(kItemSelect + QStringLiteral(" AND cikkszam=?"), {code}); });
    w.setItemSearchMode(SearchMode::Prefix);
}

void BM_TitleClickSort(benchmark::State &state)
{
    MainWindow &w = *g_window;
    w.setPage(MainWindow::ItemsPage);
    ListView *items = w.list(MainWindow::ItemsPage);
    items->setCurrentRow(items->model()->rowCount() / 3);
    int i = 0;
    pair(
        state,
        [&] {
            items->sortByColumn(i % 2 == 0 ? 1 : 0);
            readScreen(items);
        },
        [&] {
            sqlRows(kItemSelect + (i % 2 == 0 ? QStringLiteral(" ORDER BY cikkszam_nev COLLATE NOCASE, cikkszam LIMIT 200")
                                              : QStringLiteral(" ORDER BY cikkszam COLLATE NOCASE, cikkszam LIMIT 200")));
            ++i;
        });
}

} // namespace

BENCHMARK(BM_OpenItemPage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarcodeLookup)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleClickSort)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchToDocuments)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentUser user;
    setUserInteraction(&user);
    QTemporaryDir dir;
    store::openDatabase(dir.path(), store::defaultConnectionName());
    QElapsedTimer t;
    t.start();
    generateShop();
    std::fprintf(stderr, "generated %d items, %d partners, %d documents in %.1f s\n", kItems, kPartners, kDocuments,
                 t.elapsed() / 1000.0);
    LoadSettings(store::db(), Beall());
    Beall().workFolder = dir.path();
    {
        MainWindow w;
        w.resize(1000, 650);
        t.restart();
        w.startSession();
        std::fprintf(stderr, "start of the session (four lists, item page): %lld ms\n", static_cast<long long>(t.elapsed()));
        g_window = &w;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_window = nullptr;
    }
    setUserInteraction(nullptr);
    store::closeDatabase(store::defaultConnectionName());
    return 0;
}
