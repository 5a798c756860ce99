// The report engine on the generated shop's item list (every item, grouped by category, with
// per-category and overall totals): the first preview page beside reading that page's rows, and
// the whole list to PDF beside `sqlite3 -csv` of the same query. The PDF run reports the peak
// resident size of the process, which must stay flat from the 0.1 to the 1x shop.
#include "BenchSupport.h"

#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using bench::pair;
using bench::sqlRows;
using namespace reports;

namespace {

// Times the stock-list report on the generated shop in two ways. One benchmark lays out and paints
// the first preview page, beside reading about as many rows by SQL. The other writes every page to
// PDF, beside the sqlite3 shell printing the same query as CSV. Both use kSql, whose ORDER BY
// kategoria keeps each category's items together for the report's category group. shopFolder()
// opens the shop once. stockList() builds a fresh definition for each run, and cpuMs supplies the
// CPU-time ratio counters.
const QString kSql = QStringLiteral(
    "SELECT cikkszam, cikkszam_nev, kategoria, mert, db, minkeszlet, nyilv_ar, nyilv_ar * db AS ertek "
    "FROM cikkszam WHERE torolve = 'N' ORDER BY kategoria, cikkszam");

QString &shopFolder()
{
    // Opens the shop on first use only; both benchmarks call this first, so store::db() points at
    // the shop before any report runs.
    static QString f = [] {
        const QString folder = bench::BenchShop();
        bench::OpenShop(folder);
        return folder;
    }();
    return f;
}

ReportDefinition stockList()
{
    ReportDefinition r;
    r.id = QStringLiteral("qrKeszlet");
    r.title = QStringLiteral("Raktári készletek");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrKeszlet");
    r.owner = OwnerForm::Full;
    r.sql = kSql;
    r.pageHeader.height = 26;
    r.pageHeader << Element::label(QStringLiteral("Raktári készletek"), 0, 0, 100).size(14).bold();
    // Each heading takes the same x and width as its detail field below, so the titles sit over
    // their columns.
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 30}, {QStringLiteral("m.e."), 75, 12},
                      {QStringLiteral("készlet"), 88, 22, Align::Right}, {QStringLiteral("min.készlet"), 111, 22, Align::Right},
                      {QStringLiteral("nyilv. ár"), 134, 25, Align::Right}, {QStringLiteral("érték"), 160, 30, Align::Right}},
                     21);
    // Grouping on kategoria depends on kSql sorting by kategoria first. The footer then sums ertek
    // over one category's consecutive rows.
    Group g;
    g.field = QStringLiteral("kategoria");
    g.header.ruleBelow = true;
    g.header << Element::field(QStringLiteral("kategoria"), 0, 0.5, 60).bold();
    g.footer << Element::label(QStringLiteral("Érték nyilvántartási áron összesen"), 60, 0.5, 90)
             << Element::sum(QStringLiteral("ertek"), 150, 0.5, 40).pic(kFormatFt).bold();
    r.groups << g;
    r.detail.height = 8.5;
    // The name is printed on a second, smaller line at y 4.3, under the bold code line.
    r.detail << Element::field(QStringLiteral("cikkszam"), 0, 0.3, 30).bold()
             << Element::field(QStringLiteral("mert"), 75, 0.3, 12)
             << Element::field(QStringLiteral("db"), 88, 0.3, 22).right().pic(kFormatDb)
             << Element::field(QStringLiteral("minkeszlet"), 111, 0.3, 22).right().pic(kFormatDb)
             << Element::field(QStringLiteral("nyilv_ar"), 134, 0.3, 25).right().pic(kFormatFt)
             << Element::field(QStringLiteral("ertek"), 160, 0.3, 30).right().pic(kFormatFt)
             << Element::field(QStringLiteral("cikkszam_nev"), 0, 4.3, 120).size(8);
    r.summary << Element::label(QStringLiteral("Érték nyilvántartási áron mindösszesen"), 60, 1, 90).bold()
              << Element::sum(QStringLiteral("ertek"), 150, 1, 40).pic(kFormatFt).bold();
    return r;
}

// CPU time of this process, and of its finished children (the sqlite3 shell), in ms.
double cpuMs(int who)
{
    // Zero-initialised, so if getrusage fails the result is 0 rather than garbage.
    rusage u{};
    getrusage(who, &u);
    // Sums user and system time. For example, 1 s plus 200000 µs user and 300000 µs system gives
    // 1000 + 500 = 1500 ms.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB. It is a peak over the
    // whole life of the process and is never reset.
    return double(u.ru_maxrss) / 1024.0;
}

// Page 1 as the preview shows it: laid out and drawn at screen resolution.
void BM_ReportFirstPreviewPage(benchmark::State &state)
{
    shopFolder();
    int rows = 0;
    double oursCpu = 0, sqlCpu = 0;
    pair(
        state,
        [&] {
            const double c0 = cpuMs(RUSAGE_SELF);
            ReportRun run(stockList(), store::db(), Beall());
            PageContent page;
            // Lays out only page 0, not the whole report.
            run.page(0, page);
            QImage img(794, 1123, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            // 794 px over an A4 width of 210 mm is about 3.78 px per mm, which maps the report's
            // millimetre positions onto the 794×1123 image.
            ReportRun::paint(p, page, 794 / 210.0);
            rows = 0;
            // Counts bold texts in the leftmost column that begin with 'C', taken as the item rows
            // on the page. The count becomes the SQL side's LIMIT.
            for (const PageContent::Text &t : page.texts) rows += t.rect.x() < 11 && t.font.bold() && t.text.startsWith(u'C');
            oursCpu += cpuMs(RUSAGE_SELF) - c0;
        },
        [&] {
            const double c0 = cpuMs(RUSAGE_SELF);
            // At least 1, so the LIMIT is never 0, even before our side has counted any rows.
            sqlRows(kSql + QStringLiteral(" LIMIT ?"), {std::max(rows, 1)});
            sqlCpu += cpuMs(RUSAGE_SELF) - c0;
        });
    state.counters["rows_on_page"] = rows;
    // Reports 0 when the SQL side measured no CPU time, instead of dividing by zero.
    state.counters["cpu_ratio"] = sqlCpu > 0 ? oursCpu / sqlCpu : 0;
}

// Every page to a PDF file, beside the sqlite3 shell writing the same rows as CSV.
void BM_ReportWholeListPdf(benchmark::State &state)
{
    const QString folder = shopFolder();
    QTemporaryDir out;
    // Read before any run, because the later peak also covers everything the process did before
    // this benchmark.
    const double before = peakRssMb();
    int pages = 0;
    double oursCpu = 0, sqlCpu = 0;
    pair(
        state,
        [&] {
            const double c0 = cpuMs(RUSAGE_SELF);
            ReportRun run(stockList(), store::db(), Beall());
            WritePdf(run, out.filePath(QStringLiteral("keszlet.pdf")));
            pages = run.pagesKnown();
            oursCpu += cpuMs(RUSAGE_SELF) - c0;
        },
        [&] {
            // Children's CPU time only includes children that have been waited for, which is why
            // the second reading comes after waitForFinished.
            const double c0 = cpuMs(RUSAGE_CHILDREN);
            QProcess p;
            // The CSV is thrown away, so no file writing is counted on the shell's side.
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), store::databaseFile(folder), kSql});
            p.waitForFinished(-1);
            sqlCpu += cpuMs(RUSAGE_CHILDREN) - c0;
        });
    state.counters["cpu_ratio"] = sqlCpu > 0 ? oursCpu / sqlCpu : 0;
    // Totals divided by the iteration count give the CPU time of a single run.
    state.counters["ours_cpu_ms"] = oursCpu / double(state.iterations());
    state.counters["sql_cpu_ms"] = sqlCpu / double(state.iterations());
    state.counters["pages"] = pages;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peakRssMb();
}

} // namespace

BENCHMARK(BM_ReportFirstPreviewPage)->UseManualTime()->Unit(benchmark::kMillisecond);
// A single iteration, since each run writes the whole list.
BENCHMARK(BM_ReportWholeListPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

MIRABOX_BENCH_MAIN()
