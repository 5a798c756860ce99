// The export files byte for byte (HTML table, delimited text, templates), the Excel workbook read
// back, and what a failed, stopped or lossy export leaves behind.
#include "TestSupport.h"

#include "base/CodePage.h"
#include "reports/export/DelimitedExport.h"
#include "reports/export/HtmlExport.h"
#include "reports/export/XlsxExport.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace reports;

namespace {

// An empty array means the file could not be opened, so callers cannot tell a missing file from an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening write-only replaces any earlier content. A failed open stops only this helper, through
// its ASSERT, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Compares with tests/reports/golden/<name>; MIRABOX_UPDATE_GOLDEN=1 writes the file instead.
void expectGolden(const QString &name, const QByteArray &actual)
{
    // The path is resolved in the source tree, so the comparison is against the checked-in golden
    // copy, not a copy in the build folder.
    const QString path = testsupport::sourcePath(QStringLiteral("tests/reports/golden/") + name);
    // In update mode the output becomes the new golden file and nothing is compared, so the test
    // passes whatever was written.
    if (qEnvironmentVariableIsSet("MIRABOX_UPDATE_GOLDEN")) {
        writeFile(path, actual);
        return;
    }
    const QByteArray expected = readFile(path);
    // An empty golden file is treated as missing, so no golden output may be empty.
    ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << path.toStdString();
    // On a mismatch the whole actual output is printed, which makes differences in line endings
    // and code page visible.
    EXPECT_EQ(actual, expected) << name.toStdString() << ":\n" << actual.toStdString();
}

QStringList folderEntries(const QString &folder)
{
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // still shows up in a folder check.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Rows that fail to read after a given number: a store that goes away in the middle of an export.
class FailingSource : public RowSource {
public:
    // With goodRows 3, next() returns true three times with values sor1, sor2 and sor3, and the
    // fourth call throws. It never returns false, so only the throw ends the reading.
    explicit FailingSource(int goodRows) : m_good(goodRows)
    {
        m_columns = {{.field = QStringLiteral("a"), .label = QStringLiteral("a")}};
    }
    const QList<ExportColumn> &columns() const override { return m_columns; }
    // Reports -1 rather than a row count.
    int count() override { return -1; }
    // Resetting the counter lets the same instance feed several writers in turn and fail again
    // after its good rows.
    void start() override { m_row = 0; }
    bool next() override
    {
        // The pre-increment compares the row about to be read: with m_good 3, row 4 is the first
        // that throws.
        if (++m_row > m_good) throw DbError(QStringLiteral("disk I/O error"));
        return true;
    }
    // The column index is ignored; every column of a row gives the same text.
    QVariant value(int) const override { return QStringLiteral("sor%1").arg(m_row); }

private:
    QList<ExportColumn> m_columns;
    int m_good;
    int m_row = 0;
};

class Exports : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The temporary folder is made when the fixture is built; if that failed, every target
        // path would be unusable.
        ASSERT_TRUE(out.isValid());
    }
    QString target(const QString &name) const { return out.filePath(name); }

    // The binds follow the placeholders in order: code, name, category, retail price, stock. Unit,
    // minimum and book price are fixed, and the item is neither deleted nor fictive.
    static void item(const QString &code, const QString &name, double db, double kisker, const QString &kat = "ALT")
    {
        ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                "torolve, fiktiv) VALUES (?, ?, ?, 'db', 0, ?, 0, ?, 'N', 'N')",
                {code, name, kat, kisker, db});
    }
    // The day and the note are QVariants so a test can store NULL in them, as the B2 correction
    // does.
    static void correction(const QString &code, const QVariant &day, double db, const QVariant &note)
    {
        ExecSql("INSERT INTO leltarkorr (mozgas, cikkszam, datum, db, megjegyzes, gysz) VALUES (7, ?, ?, ?, ?, NULL)",
                {code, day, db, note});
    }
    QueryRowSource corrections() const
    {
        // Ordering by sorszam keeps insertion order, and the table's own column list supplies the
        // field kinds, such as the date.
        return QueryRowSource(db(), "SELECT * FROM leltarkorr ORDER BY sorszam", {}, tableColumns("leltarkorr"));
    }

    QTemporaryDir out;
};

} // namespace

TEST(HtmlFileName, TitleBecomesAFileNameInsideTheFolder)
{
    // ASCII punctuation and whitespace become '-' and each non-ASCII character becomes '_'; the
    // emoji, two UTF-16 units, gives a single '_'. Dots stay, but '/' is replaced, so
    // "../../etc/passwd" remains one name inside the folder.
    const struct { const char *title, *name; } cases[] = {
        {"Cikk-karton", "cikk-karton.htm"},
        {"Készletek módosítása", "k_szletek-m_dos_t_sa.htm"},
        {"Vevők", "vev_k.htm"},
        {"A \"B\" #1 100% & 'x' *+/:?@\\!", "a--b---1-100-----x----------.htm"},
        {"../../etc/passwd", "..-..-etc-passwd.htm"},
        {"sor\ttörés\n", "sor-t_r_s-.htm"},
        {"Ár 😀", "_r-_.htm"},
    };
    for (const auto &c : cases) EXPECT_EQ(htmlFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}

TEST_F(Exports, GridHtmlHasTheFixedLinesCellsAndTotals)
{
    // The three names cover HTML escaping ('<', '&'), the double-acute Hungarian letters, and a
    // CJK letter that has no Windows-1250 code.
    item("A1", "Alma <piros> & zöld", 12.5, 1234.5);
    item("B2", "Árvíztűrő tükörfúrógép ŐŰőű", 0, 99);
    item("C3", "Kávé 中", -3, 0.25);
    // The third column has no field behind it. The totals list below mixes spacing and case and
    // names a text column and an unknown name; the golden file fixes how each of these is
    // rendered.
    const QList<ExportColumn> cols = {
        {.field = "cikkszam", .label = "cikkszám", .width = 20.4},
        {.field = "cikkszam_nev", .label = "megnevezés", .width = 29.6},
        {.field = "", .label = "nincs mező", .width = 10},
        {.field = "db", .label = "készlet", .kind = FieldKind::Float, .picture = "### ##0.00", .align = FieldAlign::Right, .width = 15},
        {.field = "kisker_ar", .label = "ár", .kind = FieldKind::Float, .picture = "### ### ##0", .align = FieldAlign::Right, .width = 15},
        {.field = "kategoria", .label = "kat.", .align = FieldAlign::Center, .width = 10},
    };
    // B2's stock is empty: it counts 0 in the total.
    QueryRowSource src(db(), "SELECT cikkszam, cikkszam_nev, kategoria, kisker_ar, CASE WHEN cikkszam = 'B2' THEN NULL ELSE db END AS db "
                             "FROM cikkszam WHERE cikkszam IN ('A1', 'B2', 'C3') ORDER BY cikkszam", {}, cols);
    GridHtmlRequest req{.title = "Cikktörzs", .subtitle = "Alcím", .totals = "db; KISKER_AR;kategoria;nincs",
                        .when = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))};
    QList<int> steps;
    // With every = 2, step is called after the second row and again at the end with the full count
    // of 3.
    ExportProgress p{.step = [&](int done, int) { steps << done; }, .every = 2};

    // The subfolder "sub" does not exist yet; the export has to produce the file there anyway.
    const ExportResult r = writeGridHtml(src, target("sub/cikktorzs.htm"), req, p);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, 3);
    EXPECT_EQ(r.unmappable, 1); // the CJK letter became '?'
    EXPECT_EQ(steps, (QList<int>{2, 3}));
    expectGolden("grid.htm", readFile(target("sub/cikktorzs.htm")));

    // Without a totals list the table ends after the data rows.
    req.totals.clear();
    ASSERT_TRUE(writeGridHtml(src, target("nototals.htm"), req).ok);
    const QByteArray plain = readFile(target("nototals.htm"));
    // Four row openings are the header row plus the three data rows, so no totals row was added.
    // The match depends on the CRLF line ends.
    EXPECT_EQ(plain.count("  <tr>\r\n"), 4);
    EXPECT_TRUE(plain.contains("</font></td>\r\n  </tr>\r\n</table>\r\n"));
}

TEST_F(Exports, DelimitedTextByteForByte)
{
    item("A1", "Alma", 1, 10);
    // The notes hold every delimiter used below, CRLF, a bare LF and a blank line. The B2
    // correction has a NULL date and note, and 1e-7 checks how a tiny number is printed.
    correction("A1", "2024-05-06", 2.5, "első sor; pontosvessző\r\nmásodik | cső, vessző\r\n");
    correction("B2", QVariant(), -1, QVariant());
    correction("C3", "2024-12-31", 1e-7, "egy sor, fül\n\nüres sor előtte");
    const QList<bool> ticked{true, false, true, true, true, true, true}; // without mozgas

    // The last case passes no ticked list, so all columns are written.
    const struct { const char *golden; DelimitedOptions o; } cases[] = {
        {"delim_semicolon.csv", {.ticked = ticked}},
        {"delim_tab_quote_names.csv", {.delimiter = u'\t', .qualifier = "\"", .fieldNames = true, .ticked = ticked}},
        {"delim_comma_apostrophe_noheader.csv", {.delimiter = u',', .qualifier = "'", .noHeader = true, .memoText = true, .ticked = ticked}},
        {"delim_pipe_memo.csv", {.delimiter = u'|', .memoText = true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        QueryRowSource src = corrections();
        const ExportResult r = writeDelimited(src, target(c.golden), c.o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows, 3);
        expectGolden(c.golden, readFile(target(c.golden)));
    }

    // Two columns, semicolon, no qualifier: a delimiter after the last value too.
    QueryRowSource two(db(), "SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE cikkszam = 'A1'");
    ASSERT_TRUE(writeDelimited(two, target("two.csv"), {}).ok);
    EXPECT_EQ(readFile(target("two.csv")), QByteArray("cikkszam;cikkszam_nev;\r\nA1;Alma;\r\n"));
}

TEST_F(Exports, DelimitedValuesReadBackWholeAndFormulasStayText)
{
    // A text value, then how it is written with no qualifier and inside double quotes; the second
    // column is the number -12.5, which stays a number.
    const struct { const char *value, *plain, *quoted; } cases[] = {
        {"Alma", "Alma", "\"Alma\""},
        {"csavar; 6 mm", "\"csavar; 6 mm\"", "\"csavar; 6 mm\""},
        {"12\" cső", "\"12\"\" cső\"", "\"12\"\" cső\""},
        {"két\r\nsor", "\"két\r\nsor\"", "\"két\r\nsor\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+36 1 234 5678", "'+36 1 234 5678", "\"'+36 1 234 5678\""},
        {"-A1+A2", "'-A1+A2", "\"'-A1+A2\""},
        {"@SUM(A1)", "'@SUM(A1)", "\"'@SUM(A1)\""},
        {"-5,5", "-5,5", "\"-5,5\""},
        {"a=b", "a=b", "\"a=b\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // A value is quoted with doubled inner quotes whenever it holds the delimiter, a quote or
        // a line break, even without a qualifier. A leading = + - or @ gets an apostrophe, unless
        // the text reads as a number like "-5,5".
        for (const bool quotes : {false, true}) {
            // The cast makes the second column a floating value, which is written with a decimal
            // comma as -12,5.
            QueryRowSource src(db(), "SELECT ? AS nev, CAST(-12.5 AS DOUBLE PRECISION) AS ar", {QString::fromUtf8(c.value)});
            DelimitedOptions o;
            if (quotes) o.qualifier = "\"";
            ASSERT_TRUE(writeDelimited(src, target("v.csv"), o).ok);
            const QString row = QString::fromUtf8(quotes ? c.quoted : c.plain) + (quotes ? ";\"-12,5\";\r\n" : ";-12,5;\r\n");
            const QString header = quotes ? "\"nev\";\"ar\";\r\n" : "nev;ar;\r\n";
            // The file is decoded as Windows-1250 and compared whole, header and row, so the code
            // page and the trailing delimiter are both checked.
            EXPECT_EQ(base::fromWindows1250(readFile(target("v.csv"))), header + row);
        }
    }
}

TEST_F(Exports, ReportRowsExportDatesAsListsDo)
{
    correction("A1", "2024-05-06", 1, QVariant());
    // A report's query has no table behind it; its date column still exports as a date.
    QueryRowSource report(db(), "SELECT l.cikkszam, l.datum FROM leltarkorr l");
    // No column list is passed, yet the date kind is found from the query result itself.
    ASSERT_EQ(report.columns().value(1).kind, FieldKind::Date);
    QueryRowSource list = corrections();
    ASSERT_TRUE(writeDelimited(report, target("report.csv"), {}).ok);
    ASSERT_TRUE(writeDelimited(list, target("list.csv"), {}).ok);
    // Both sources print the date as yyyy.MM.dd.
    EXPECT_TRUE(readFile(target("report.csv")).contains("A1;2024.05.06;"));
    EXPECT_TRUE(readFile(target("list.csv")).contains(";2024.05.06;"));

    ASSERT_TRUE(writeXlsx(report, target("report.xlsx"), {}).ok);
    QProcess unzip;
    // The check needs the unzip command on the PATH; -p sends the worksheet XML to standard
    // output.
    unzip.start("unzip", {"-p", target("report.xlsx"), "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    // 2024-01-01 is serial 45292, and May 6 is 126 days later, giving 45418.
    EXPECT_TRUE(unzip.readAllStandardOutput().contains("<v>45418</v>")); // 2024-05-06 as an Excel date
}

TEST_F(Exports, MegabyteMemoAndEveryHungarianLetterSurviveWindows1250)
{
    const QString letters = QString::fromUtf8("áéíóöőúüű ÁÉÍÓÖŐÚÜŰ");
    QString memo;
    while (memo.size() < 1024 * 1024) memo += letters + QStringLiteral(" 0123456789 ");
    const QString lost = QString::fromUtf8("→ Ω ✓"); // no Windows-1250 code for these three
    correction("A1", "2024-01-01", 1, memo + lost);
    QueryRowSource src = corrections();
    const ExportResult r = writeDelimited(src, target("memo.csv"), {.memoText = true});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Each of the three characters counts once, and each is written as a single '?'.
    EXPECT_EQ(r.unmappable, 3);
    const QStringList lines = base::fromWindows1250(readFile(target("memo.csv"))).split("\r\n");
    // The parts are the header, the one data row and the empty text after the final CRLF; the memo
    // itself holds no line break.
    ASSERT_EQ(lines.size(), 3);
    // After the note come its delimiter, one empty value and the trailing delimiter.
    EXPECT_TRUE(lines[1].endsWith(memo + QStringLiteral("? ? ?;;"))) << lines[1].right(40).toStdString();
    EXPECT_EQ(exportWarning(r), "3 karakter nem írható Windows-1250 kódlappal, helyükre '?' került.");
}

TEST_F(Exports, StopWritesTheRowsBeforeIt)
{
    for (int i = 0; i < 5; ++i) item(QStringLiteral("K%1").arg(i), "x", i, 1);
    QueryRowSource src(db(), "SELECT cikkszam FROM cikkszam WHERE cikkszam LIKE 'K%' ORDER BY cikkszam");
    int seen = 0;
    // The second call answers true. The file keeps K0 and K1, so rows written before the stop stay
    // and the result still counts as ok.
    ExportProgress p{.stopRequested = [&] { return ++seen == 2; }};
    const ExportResult r = writeDelimited(src, target("stop.csv"), {}, p);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(readFile(target("stop.csv")), QByteArray("cikkszam;\r\nK0;\r\nK1;\r\n"));
}

TEST_F(Exports, FailureLeavesNoHalfFileAndKeepsTheOldOne)
{
    // A read that fails midway: the old file stays whole and no temporary file is left.
    writeFile(target("old.csv"), "régi tartalom");
    writeFile(target("old.htm"), "régi tartalom");
    writeFile(target("old.xlsx"), "régi tartalom");
    // Three rows are read, then the fourth read throws the store error.
    FailingSource src(3);
    ExportResult r = writeDelimited(src, target("old.csv"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "disk I/O error");
    r = writeGridHtml(src, target("old.htm"), {.title = "x"});
    EXPECT_EQ(r.error, "disk I/O error");
    r = writeXlsx(src, target("old.xlsx"), {});
    EXPECT_EQ(r.error, "disk I/O error");
    // Each failed writer left its earlier file byte for byte.
    for (const char *name : {"old.csv", "old.htm", "old.xlsx"}) EXPECT_EQ(readFile(target(name)), "régi tartalom") << name;
    // The exact listing, hidden entries included, shows that no partial or temporary file remains
    // beside the old ones.
    EXPECT_EQ(folderEntries(out.path()), (QStringList{"old.csv", "old.htm", "old.xlsx"}));

    // A folder that cannot be written: the system's reason, nothing written.
    writeFile(target("plainfile"), "x");
    QueryRowSource rows(db(), "SELECT 1 AS a");
    for (const QString &path : {target("plainfile/sub.csv"), target("plainfile/sub.xlsx"), target("plainfile/sub.htm")}) {
        SCOPED_TRACE(path.toStdString());
        const ExportResult e = path.endsWith(".csv") ? writeDelimited(rows, path, {})
                               : path.endsWith(".xlsx") ? writeXlsx(rows, path, {})
                                                        : writeGridHtml(rows, path, {.title = "x"});
        EXPECT_FALSE(e.ok);
        EXPECT_FALSE(e.error.isEmpty());
    }
    // Four entries are the three old files plus plainfile, so the failed attempts created nothing.
    EXPECT_EQ(folderEntries(out.path()).size(), 4);
}

TEST_F(Exports, TemplateRowsFillPlaceholdersExactly)
{
    item("A1", "Alma", 12.5, 1234.5);
    item("B2", "Körte & <szilva>", 0, 99);
    QueryRowSource src(db(), "SELECT * FROM cikkszam WHERE cikkszam IN ('A1', 'B2') ORDER BY cikkszam", {},
                       tableColumns("cikkszam"));

    // The sample set shipped with the program.
    TemplatePaths sample = TemplatePaths::inFolder(testsupport::sourcePath("data/html"));
    sample.out = target("index.htm");
    ASSERT_TRUE(templatesExist(sample));
    const ExportResult r = writeTemplateHtml(src, sample);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    expectGolden("index.htm", readFile(target("index.htm")));

    // Placeholder rules on the first item.
    const struct { const char *row, *expected; } cases[] = {
        {"[cikkszam] - [cikkszam_nev]", "A1 - Alma"},
        {"[Cikkszam]|[nincs]|[]", "||"},            // case counts; unknown columns are empty
        {"a]b]]c", "abc"},                           // a ']' outside a placeholder is dropped
        {"x[cikk[cikkszam]y", "xA1y"},               // a second '[' starts the name afresh
        {"[db] [kisker_ar] [dat_ubesz]<", "12,5 1234,5 <"},
        {"vége [cikkszam", "vége "},                 // an unclosed placeholder writes nothing
    };
    TemplatePaths own = TemplatePaths::inFolder(out.path());
    // Empty head and foot files make the output exactly the row template filled for the single
    // item.
    writeFile(own.head, "");
    writeFile(own.foot, "");
    QueryRowSource first(db(), "SELECT * FROM cikkszam WHERE cikkszam = 'A1'", {}, tableColumns("cikkszam"));
    for (const auto &c : cases) {
        writeFile(own.row, c.row);
        ASSERT_TRUE(writeTemplateHtml(first, own).ok);
        EXPECT_EQ(readFile(own.out), QByteArray(c.expected)) << c.row;
    }
    // Without the row template the set no longer counts as present.
    QFile::remove(own.row);
    EXPECT_FALSE(templatesExist(own));
}

TEST_F(Exports, ExcelWorkbookHidesTheUntickedColumns)
{
    item("A1", "Alma", 12.5, 1234.5);
    ExecSql("UPDATE cikkszam SET dat_ubesz = '2024-05-06' WHERE cikkszam = 'A1'");
    const QList<ExportColumn> cols = {
        {.field = "cikkszam", .label = "cikkszám"},
        {.field = "kategoria", .label = "kategória"},
        {.field = "db", .label = "készlet", .kind = FieldKind::Float},
        {.field = "dat_ubesz", .label = "utolsó beszerzés", .kind = FieldKind::Date},
        {.field = "megjegyzes", .label = "megjegyzés", .kind = FieldKind::Memo},
    };
    QueryRowSource src(db(), "SELECT cikkszam, kategoria, db, dat_ubesz, ? AS megjegyzes FROM cikkszam WHERE cikkszam = 'A1'",
                       {QString(40000, u'x')}, cols);
    // The extension keeps the letter case of the chosen name: ".XLS" becomes ".XLSX".
    const QString file = target(xlsxFileName("lista.XLS"));
    EXPECT_TRUE(file.endsWith("lista.XLSX"));
    // The list has four entries for five columns. Only its single false hides a column; the memo
    // column, with no entry, stays visible.
    const ExportResult r = writeXlsx(src, file, {true, false, true, true});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.truncated, 1);

    QProcess unzip;
    unzip.start("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QByteArray sheet = unzip.readAllStandardOutput();
    ASSERT_FALSE(sheet.isEmpty()) << unzip.readAllStandardError().toStdString();
    // The second column (kategoria) is hidden, the others not.
    EXPECT_TRUE(QString::fromUtf8(sheet).contains(QRegularExpression(R"(<col min="2" max="2" width="[0-9.]+" hidden="1")")))
        << sheet.left(800).toStdString();
    EXPECT_EQ(sheet.count("hidden=\"1\""), 1);
    EXPECT_TRUE(sheet.contains("<t>cikkszám</t>"));
    EXPECT_TRUE(sheet.contains("<t>ALT</t>"));          // hidden, not left out
    EXPECT_TRUE(sheet.contains("<v>12.5</v>"));         // a number stays a number
    EXPECT_TRUE(sheet.contains("<v>45418</v>"));        // 2024-05-06 as an Excel date
    // The memo keeps exactly 32,767 characters, not one more.
    EXPECT_TRUE(sheet.contains(QByteArray(32767, 'x') + "</t>"));
    EXPECT_FALSE(sheet.contains(QByteArray(32768, 'x')));

    // Only the last extension changes, with its case kept; an .xlsx name stays as it is.
    const struct { const char *chosen, *made; } names[] = {{"a.xls", "a.xlsx"}, {"b.xlsx", "b.xlsx"}, {"c.Xls", "c.Xlsx"}};
    for (const auto &n : names) {
        EXPECT_TRUE(isExcelName(n.chosen));
        EXPECT_EQ(xlsxFileName(n.chosen), n.made);
    }
    EXPECT_FALSE(isExcelName("d.csv"));
    // A bare "xls" with no dot is not an Excel file name.
    EXPECT_FALSE(isExcelName("xls"));
}
