// The banded engine: groups and totals with pictures, pages laid out on demand and re-laid from
// their checkpoints, page columns, the owner block and the common footer in a real PDF.
#include "PdfText.h"
#include "TestSupport.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QRegularExpression>

using namespace reports;

namespace {

// Rows of two categories; 'count' items in A, three in B.
std::unique_ptr<ReportRows> items(int count)
{
    // Each row carries the category, the item code and the value, in the order of the column names
    // given at the end of this function.
    QList<QVector<QVariant>> rows;
    // Codes are zero-padded to three digits. For example, i = 7 gives "A007", so every A code is
    // exactly four characters long, which the detail count in the checkpoint test relies on. Each
    // A row is worth 1000.5.
    for (int i = 1; i <= count; ++i) rows.append({QStringLiteral("A"), QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')), 1000.5});
    // The B codes are not padded ("B1" to "B3"), and each is worth 2.0. This keeps group B small
    // and its total easy to check.
    for (int i = 1; i <= 3; ++i) rows.append({QStringLiteral("B"), QStringLiteral("B%1").arg(i), 2.0});
    return std::make_unique<VectorReportRows>(QStringList{"kategoria", "cikkszam", "ertek"}, rows);
}

// Builds a one-group report (grouped on kategoria) with a page header, column headings, a detail
// band, a per-group footer total and a grand-total summary. The tests below change single fields
// of the result.
ReportDefinition groupedList(int count)
{
    ReportDefinition r;
    r.id = QStringLiteral("qrTeszt");
    r.title = QStringLiteral("Próba lista");
    r.footerTitle = QStringLiteral("Raktári készletek");
    r.footerLabel = QStringLiteral("qrTeszt");
    r.owner = OwnerForm::Full;
    // The lambda captures count by value, and each call builds a fresh row set.
    r.source = [count] { return items(count); };
    r.pageHeader.height = 25;
    r.pageHeader << Element::label(QStringLiteral("Próba lista"), 0, 0, 100).size(14).bold();
    r.columnHeadings({{QStringLiteral("cikkszám"), 0, 40}, {QStringLiteral("érték"), 140, 50, Align::Right}}, 20);
    Group g;
    g.field = QStringLiteral("kategoria");
    g.header << Element::field(QStringLiteral("kategoria"), 0, 0, 50).bold();
    // The group total is formatted with kFormatFt. With the fixture's pictures, group A gives 4 ×
    // 1000.5 = 4002, which prints as "4 002,00".
    g.footer << Element::label(QStringLiteral("kat. összesen"), 0, 0, 50)
             << Element::sum(QStringLiteral("ertek"), 140, 0, 50).pic(kFormatFt);
    r.groups << g;
    // A five-unit detail band means 400 rows cannot fit on one page, so the on-demand layout test
    // gets several pages.
    r.detail.height = 5;
    r.detail << Element::field(QStringLiteral("cikkszam"), 0, 0, 40) << Element::field(QStringLiteral("ertek"), 140, 0, 50).right().pic(kFormatFt);
    // The summary uses its own literal picture with one decimal place, so its text does not follow
    // the fixture's settings.
    r.summary << Element::label(QStringLiteral("mindösszesen"), 0, 1, 50)
              << Element::sum(QStringLiteral("ertek"), 140, 1, 50).pic(QStringLiteral("### ### ##0.0"));
    return r;
}

// Returns a page's strings in the order they are stored in p.texts. It drops their positions, so
// pages can be compared as plain lists.
QStringList texts(const PageContent &p)
{
    QStringList t;
    for (const PageContent::Text &x : p.texts) t << x.text;
    return t;
}

// Each test gets the database from DbTest, with a known owner row, fixed number pictures and a
// fixed report time.
class ReportEngineTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // These owner fields are what the owner-block cases and the empty-query PDF check for,
        // line by line.
        ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tulajdonos='Kovács és Társa Kft.', irsz='1111', varos='Budapest', "
                                     "cim='Fő utca 1.', telefon='06-1-234-5678'"));
        // Every expected amount string in this file, such as "4 002,00", assumes these two
        // pictures.
        settings.formatdb = QStringLiteral("### ### ##0.###");
        settings.formatft = QStringLiteral("### ### ##0.00");
    }
    TBeall settings;
    // A fixed time keeps the printed timestamp stable, and the empty-query test expects exactly
    // "2024.03.15 10:30:00".
    QDateTime at{QDate(2024, 3, 15), QTime(10, 30)};
};

} // namespace

TEST_F(ReportEngineTest, GroupFootersAndSummarySumTheirRowsWithTheirPictures)
{
    ReportRun run(groupedList(4), db(), settings, at);
    PageContent p;
    ASSERT_TRUE(run.page(0, p));
    const QStringList t = texts(p);
    // Group A: 4 × 1000,5; group B: 3 × 2; the summary keeps its own fixed picture.
    EXPECT_TRUE(t.contains(QStringLiteral("4 002,00"))) << t.join(u'|').toStdString();
    // Group B is 3 × 2 = 6, which prints as "6,00" with the two-decimal picture.
    EXPECT_TRUE(t.contains(QStringLiteral("6,00")));
    // The grand total of 4002 + 6 = 4008 uses the summary's one-decimal picture, giving "4 008,0".
    EXPECT_TRUE(t.contains(QStringLiteral("4 008,0")));
    // One footer is printed for each of the two category groups.
    EXPECT_EQ(t.count(QStringLiteral("kat. összesen")), 2);
    EXPECT_TRUE(run.complete());
    EXPECT_EQ(run.pagesKnown(), 1);
    // Once the one-page report is fully laid out, asking for page index 1 returns false instead of
    // an empty page.
    EXPECT_FALSE(run.page(1, p));
}

TEST_F(ReportEngineTest, PagesLaidOutOnDemandAreTheSameWhenReLaidFromTheirCheckpoint)
{
    // 400 rows of five-unit details spill over many pages, so the run is laid out page by page as
    // pages are requested.
    ReportRun run(groupedList(400), db(), settings, at);
    PageContent first, third, again;
    ASSERT_TRUE(run.page(0, first));
    EXPECT_FALSE(run.complete()); // page 1 needed no more than page 1
    // Jumping to index 2 makes the run lay out the pages before it as well.
    ASSERT_TRUE(run.page(2, third));
    for (int k = 0; k < 8; ++k) { PageContent x; run.page(k, x); } // push page 3 out of the small cache
    // This page is no longer cached, so it has to be laid out again from its checkpoint, and the
    // text must match the first layout exactly.
    ASSERT_TRUE(run.page(2, again));
    EXPECT_EQ(texts(third), texts(again));
    // Page indexes count from 0, but the printed page number counts from 1.
    EXPECT_TRUE(texts(third).contains(QStringLiteral("oldal: 3")));

    // Lays out the remaining pages until layoutNext reports nothing left, so pagesKnown becomes
    // the final count before streaming.
    while (run.layoutNext()) {}
    int streamed = 0;
    QStringList last;
    // The callback returns true for every page, and the count must equal pagesKnown after the full
    // layout.
    run.forEachPage([&](const PageContent &p) { ++streamed; last = texts(p); return true; });
    EXPECT_EQ(streamed, run.pagesKnown());
    EXPECT_GT(streamed, 5);
    // Only the last page carries the summary band.
    EXPECT_TRUE(last.contains(QStringLiteral("mindösszesen")));
    // Every detail row printed once over all pages.
    int details = 0;
    run.forEachPage([&](const PageContent &p) {
        // Four-character strings starting with A are the padded detail codes. The one-letter group
        // heading "A" does not match, so repeated headings would not inflate the count.
        for (const QString &s : texts(p)) details += s.startsWith(u'A') && s.size() == 4;
        return true;
    });
    EXPECT_EQ(details, 400);
}

TEST_F(ReportEngineTest, PageColumnsFlowLeftColumnFirst)
{
    ReportDefinition r = groupedList(80);
    // Two page columns, with the value field narrowed and moved to x = 45, so a detail row fits
    // within one column's width.
    r.page.columns = 2;
    r.detail.elements[1].w = 40;
    r.detail.elements[1].x = 45;
    ReportRun run(r, db(), settings, at);
    PageContent p;
    ASSERT_TRUE(run.page(0, p));
    double firstX = -1, laterX = -1;
    for (const PageContent::Text &t : p.texts) {
        if (t.text == QLatin1String("A001")) firstX = t.rect.x();
        if (t.text == QLatin1String("A060")) laterX = t.rect.x();
    }
    // The first row sits at the left margin of 10 in the left column.
    EXPECT_DOUBLE_EQ(firstX, 10);
    // Each column is (190 − 4) / 2 = 93 wide with a gap of 4, so the second column starts at 10 +
    // 93 + 4 = 107. Row A060 is expected to have flowed there.
    EXPECT_NEAR(laterX, 10 + (190 - 4) / 2.0 + 4, 0.01);
}

TEST_F(ReportEngineTest, EmptyQueryPrintsOnePageWithFrameHeadingsAndZeroTotals)
{
    ReportDefinition r = groupedList(0);
    // Clearing the source makes the run read its rows from the SQL text and binds below.
    r.source = nullptr;
    r.sql = QStringLiteral("SELECT kategoria, cikkszam, kisker_ar * db AS ertek FROM cikkszam WHERE kategoria BETWEEN ? AND ?");
    r.binds = {QStringLiteral("ZZZ"), QStringLiteral("AAA")}; // first after last: nothing
    ReportRun run(r, db(), settings, at);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ures.pdf"));
    // WritePdf lays out and writes the whole run. An empty result still produces the frame with
    // headings, a zero summary, the owner block and the footer.
    WritePdf(run, pdf);
    const QString text = testsupport::pdfText(pdf);
    // The list covers the page header, the column heading, the zero total with the summary's
    // picture, the page number, the three owner lines, the fixed timestamp, and the footer title
    // and label.
    for (const char *expected : {"Próba lista", "cikkszám", "mindösszesen", "0,0", "oldal: 1", "Kovács és Társa Kft.",
                                 "1111 Budapest, Fő utca 1.", "06-1-234-5678", "QTX Mirabox", "2024.03.15 10:30:00",
                                 "Raktári készletek", "qrTeszt"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // No row means no group, so no group footer is printed.
    EXPECT_FALSE(text.contains(QStringLiteral("kat. összesen")));
    EXPECT_FALSE(text.contains(QStringLiteral("oldal: 2")));
}

TEST_F(ReportEngineTest, OwnerBlockForms)
{
    // Each owner form is paired with the owner-block lines expected under the owner's name, in
    // printed order.
    const struct {
        OwnerForm form;
        QStringList lines;
    } cases[] = {
        {OwnerForm::Full, {"1111 Budapest, Fő utca 1.", "06-1-234-5678"}},
        {OwnerForm::Short, {"1111, Budapest", "Fő utca 1.", "06-1-234-5678"}},
        {OwnerForm::Separate, {"Budapest", "Fő utca 1.", "06-1-234-5678"}},
    };
    for (const auto &c : cases) {
        ReportDefinition r = groupedList(1);
        r.owner = c.form;
        ReportRun run(r, db(), settings, at);
        PageContent p;
        ASSERT_TRUE(run.page(0, p));
        QStringList owner;
        for (const PageContent::Text &t : p.texts)
            if (t.rect.x() > 100 && t.rect.y() < 30 && t.text != QStringLiteral("Kovács és Társa Kft.")) owner << t.text;
        EXPECT_EQ(owner, c.lines) << int(c.form);
    }
}

// Fails at the given row, as a query can midway.
class FailingSource : public ReportRows {
public:
    bool row(qint64 i, Row &out) override
    {
        // DbError, not ReportError, is what the midway-failure check expects to come out of
        // WritePdf.
        if (i >= 150) throw DbError(QStringLiteral("disk I/O error"));
        return inner->row(i, out);
    }
    std::unique_ptr<ReportRows> inner = items(400);
};

TEST_F(ReportEngineTest, PdfTargetThatCannotBeWrittenOrFailsMidwayLeavesNoFile)
{
    QTemporaryDir dir;
    {
        ReportRun run(groupedList(3), db(), settings, at);
        // The parent folder "nincs" does not exist, so the file cannot be created.
        EXPECT_THROW(WritePdf(run, dir.filePath(QStringLiteral("nincs/x.pdf"))), ReportError);
        QDir(dir.path()).mkdir(QStringLiteral("mappa"));
        // A target that is an existing directory is rejected with the same ReportError.
        EXPECT_THROW(WritePdf(run, dir.filePath(QStringLiteral("mappa"))), ReportError);
    }
    ReportDefinition r = groupedList(0);
    r.source = [] { return std::make_unique<FailingSource>(); };
    ReportRun run(r, db(), settings, at);
    const QString pdf = dir.filePath(QStringLiteral("felig.pdf"));
    // The database error propagates out of WritePdf as DbError.
    EXPECT_THROW(WritePdf(run, pdf), DbError);
    // The partial felig.pdf must not remain. entryList with QDir::Files ignores the "mappa"
    // directory made above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

#include "reports/Periods.h"

// Each case feeds a fixed "today" into one period function and checks both ends of the returned
// pair.
TEST(ReportPeriods, IntervalButtonsAroundWeekAndYearEnds)
{
    const struct {
        QDate today;
        // A plain function pointer lets thisWeek, thisMonth, lastMonth and thisYear share one
        // table.
        Period (*fn)(const QDate &);
        QDate from, to;
    } cases[] = {
        {QDate(2024, 3, 17), thisWeek, QDate(2024, 3, 11), QDate(2024, 3, 17)},   // a Sunday
        {QDate(2024, 3, 11), thisWeek, QDate(2024, 3, 11), QDate(2024, 3, 17)},   // a Monday
        {QDate(2021, 1, 1), thisWeek, QDate(2020, 12, 28), QDate(2021, 1, 3)},    // a Friday New Year
        {QDate(2024, 2, 10), thisMonth, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 1, 31), lastMonth, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {QDate(2024, 7, 4), thisYear, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const auto &c : cases) {
        const Period p = c.fn(c.today);
        // The date in the message identifies which case failed.
        EXPECT_EQ(p.first, c.from) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.second, c.to) << c.today.toString(Qt::ISODate).toStdString();
    }
}

#include "reports/GridReport.h"

TEST_F(ReportEngineTest, GridPrintKeepsTheGridsProportionsAndSumsItsTotalColumn)
{
    GridPrint g;
    g.title = QStringLiteral("Értékesítések időszakra");
    g.subtitle = QStringLiteral("2024.03.01 - 2024.03.31");
    // Landscape gives the 297 × 210 page size checked below.
    g.portrait = false;
    g.totalField = QStringLiteral("ertek");
    // Widths of 100 and 300 give the 1 : 3 proportion that the band width is divided in.
    g.columns = {{QStringLiteral("cikkszam"), QStringLiteral("cikkszám"), 100},
                 {QStringLiteral("ertek"), QStringLiteral("nettó"), 300, Align::Right, kFormatFt}};
    ReportDefinition r = GridReport(g);
    r.source = [] { return items(2); };
    ReportRun run(r, db(), settings, at);
    // The page size is known from the definition before any page is laid out.
    EXPECT_EQ(run.pageSize(), QSizeF(297, 210));
    PageContent p;
    ASSERT_TRUE(run.page(0, p));
    QRectF code, value;
    for (const PageContent::Text &t : p.texts) {
        if (t.text == QStringLiteral("cikkszám")) code = t.rect;
        if (t.text == QStringLiteral("nettó")) value = t.rect;
    }
    // 277 mm of band in the grid's 1 : 3, a 4-unit gap between the columns; the last column
    // ends at the band's edge.
    EXPECT_NEAR(code.width(), 277 / 4.0, 0.1);
    EXPECT_NEAR(value.x() - code.right(), 277 * 4 / 838.0, 0.1);
    // The right edge is the left margin of 10 plus the 277-unit band.
    EXPECT_NEAR(value.right(), 10 + 277, 0.01);
    const QStringList t = texts(p);
    EXPECT_TRUE(t.contains(QStringLiteral("2024.03.01 - 2024.03.31")));
    // GridReport adds the "Összesen" total label because totalField is set.
    EXPECT_TRUE(t.contains(QStringLiteral("Összesen")));
    EXPECT_TRUE(t.contains(QStringLiteral("2 007,00"))); // 2 × 1000,5 + 3 × 2
}
