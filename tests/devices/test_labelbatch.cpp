// Label jobs: settings, rows, the batch file byte for byte, and the start of the label tool
// without a shell.
#include "TestSupport.h"

#include "base/IniFile.h"
#include "devices/LabelBatch.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

using namespace devices;

namespace {

// A remark written before the store refused control characters, as an older database holds it.
QList<LabelRow> withLegacyRemark(QList<LabelRow> rows)
{
    // Index 6 is the megjegyzes field in the Dymo key order. Its CR LF has to come out as two
    // blanks: jobs[0] in the print test expects "Első sor  második".
    rows[0].values[6] = QStringLiteral("Első sor\r\nmásodik");
    return rows;
}

// This number format is passed to every row builder, and the all-fields golden file expects the
// price written as the text it produces.
const QString kPrice = QStringLiteral("### ### ##0.##");
const QString kOwner = QStringLiteral("Kovács és Társa");

// The labels argument goes into vkod, which these tests treat as the item's label count. The unit
// is fixed at 'db', and minimum stock, book price and stock are zero. An item inserted with
// torolve "I" counts as deleted and must be left out of label rows.
void addItem(const QString &code, const QString &name, const QString &cat, const QVariant &origin, const QVariant &remark,
             double price, int labels, const QString &deleted = QStringLiteral("N"))
{
    ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, szarmazas, mert, megjegyzes, minkeszlet, "
                           "kisker_ar, nyilv_ar, db, fiktiv, torolve, vkod) VALUES (?, ?, ?, ?, 'db', ?, 0, ?, 0, 0, 'N', ?, ?)"),
            {code, name, cat, origin, remark, price, deleted, labels});
}

// Each call adds one line: mozgas picks the document and sor the line within it. vkod is the
// line's label count and db its quantity. Price and book price are left zero, and only the retail
// price is given.
void addLine(int mozgas, int sor, const QString &code, double db, double retail, int labels, const QString &remark)
{
    ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar, vkod, megjegyzes) "
                           "VALUES (?, ?, ?, ?, 0, ?, 0, ?, ?)"),
            {mozgas, sor, code, db, retail, labels, remark});
}

// Golden files are compared as raw bytes, so their encoding and line endings must stay exactly as
// stored.
QByteArray golden(const QString &name)
{
    QFile f(testsupport::sourcePath(QStringLiteral("tests/devices/golden/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Each listed index marks one field as used. The indexes follow the Dymo key order checked in the
// settings test: 0 is cikkszam, 1 cikkszam_nev and 6 megjegyzes.
LabelSettings settings(const QString &printer, const QString &file, std::initializer_list<int> fields)
{
    LabelSettings s{printer, file, {}};
    for (int f : fields) s.used[f] = true;
    return s;
}

class LabelBatchTest : public testsupport::DbTest {
protected:
    // The five items cover the edge cases. B200 has a null origin and remark, and C300 has a quote
    // and a percent sign in its name. D400 has zero labels and E500 is deleted with 5 labels.
    // Their counts sum to 2+1+3+0+5 = 11.
    void SetUp() override
    {
        DbTest::SetUp();
        addItem(QStringLiteral("A100"), QStringLiteral("Csavar"), QStringLiteral("VAS"), QStringLiteral("HU"),
                QStringLiteral("Első sor"), 1290, 2);
        addItem(QStringLiteral("B200"), QStringLiteral("Fúró óra"), QStringLiteral("GEP"), QVariant(), QVariant(), 15000.5, 1);
        addItem(QStringLiteral("C300"), QStringLiteral("Csavar \"M6\" 100%"), QStringLiteral("VAS"), QStringLiteral("HU"),
                QString(), 10, 3);
        addItem(QStringLiteral("D400"), QStringLiteral("Nulla"), QStringLiteral("VAS"), QStringLiteral("HU"), QString(), 1, 0);
        addItem(QStringLiteral("E500"), QStringLiteral("Törölt"), QStringLiteral("VAS"), QStringLiteral("HU"), QString(), 1, 5,
                QStringLiteral("I"));
    }
};

} // namespace

TEST_F(LabelBatchTest, BatchFileIsByteForByteThatOfTheGoldenFiles)
{
    addLine(1, 1, QStringLiteral("A100"), 2, 1300, 2, QStringLiteral("első"));
    addLine(1, 2, QStringLiteral("A100"), 1, 1250, 1, QStringLiteral("második"));
    addLine(1, 3, QStringLiteral("B200"), 1, 15000, 0, QString());   // edited to 0: no line
    addLine(2, 1, QStringLiteral("C300"), 4, 10, 4, QString());      // another document
    // Rows come ordered by code, so row 0 is A100; D400 (zero count) and E500 (deleted) are
    // absent.
    const QList<LabelRow> items = withLegacyRemark(itemLabelRows(db(), QStringLiteral("cikkszam"), false, kPrice, kOwner));
    // Only document 1 is read. Its third line has count 0, so two A100 rows remain, each with its
    // own count.
    const QList<LabelRow> lines = documentLabelRows(db(), 1, kPrice, kOwner);
    // The cases hold references, so items and lines must outlive the array.
    struct Case { const char *file; LabelSettings s; const QList<LabelRow> &rows; };
    const Case cases[] = {
        // One /objdata, one blank before the quoted path, deleted and zero-count items left out.
        {"dymo_code_only.bat", settings(QStringLiteral("Label1"), QStringLiteral("/w/cimke.lwl"), {0}), items},
        // ú and ó in code page 852 inside values, in Windows-1250 in the printer name and path.
        {"dymo_defaults.bat", settings(QStringLiteral("Nyomtató ú"), QStringLiteral("/w/címke ó.lwl"), {0, 1, 3, 7}), items},
        // Every field: the price as its display text, a line break in a remark as blanks, a quote
        // and a percent sign written unchanged.
        {"dymo_all_fields.bat", settings(QStringLiteral("P"), QStringLiteral("/w/c.lwl"), {0, 1, 2, 3, 4, 5, 6, 7}), items},
        // Two lines of one item: each its own count, stored retail price and remark.
        {"dymo_document.bat", settings(QStringLiteral("P"), QStringLiteral("/w/c.lwl"), {0, 1, 5, 6}), lines},
    };
    for (const Case &c : cases) EXPECT_EQ(labelBatch(c.s, c.rows), golden(QLatin1String(c.file))) << c.file;
}

TEST_F(LabelBatchTest, ItemRowsFollowTheListOrder)
{
    auto codes = [](const QList<LabelRow> &rows) {
        QStringList out;
        for (const LabelRow &r : rows) out << r.code;
        return out;
    };
    // Sorted by name, "Csavar" comes before "Csavar \"M6\" 100%", which comes before "Fúró óra";
    // zero-count and deleted items never appear.
    EXPECT_EQ(codes(itemLabelRows(db(), QStringLiteral("cikkszam_nev"), false, kPrice, kOwner)),
              QStringList({"A100", "C300", "B200"}));
    EXPECT_EQ(codes(itemLabelRows(db(), QStringLiteral("cikkszam"), true, kPrice, kOwner)), QStringList({"C300", "B200", "A100"}));
    // An order text that is not a plain column name must raise DbError instead of reaching the
    // query.
    EXPECT_THROW(itemLabelRows(db(), QStringLiteral("vkod; DROP TABLE cikkszam"), false, kPrice, kOwner), DbError);
}

TEST_F(LabelBatchTest, SumsAndResets)
{
    addLine(1, 1, QStringLiteral("A100"), 2.6, 0, 0, QString());
    addLine(1, 2, QStringLiteral("B200"), 2.5, 0, 7, QString());
    addLine(2, 1, QStringLiteral("C300"), 4, 0, 1, QString());
    // The item sum reads only the fixture's item counts, 2+1+3+0+5 = 11, so document lines never
    // change it.
    EXPECT_EQ(itemLabelSum(db()), 11) << "deleted items count too";
    // Document 1's lines carry 0 and 7 labels, giving 7; document 2's line is not counted.
    EXPECT_EQ(documentLabelSum(db(), 1), 7);
    EXPECT_EQ(documentLabelSum(db(), 99), 0) << "a null sum is 0";

    // Each line's count is reset from its quantity. Quantity 2.6 becomes 3, but 2.5 becomes 2, so
    // a half does not round up.
    resetDocumentLabels(db(), 1);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM mozgas_sorok WHERE mozgas=1 AND sor=1"), -1), 3);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM mozgas_sorok WHERE mozgas=1 AND sor=2"), -1), 2) << "as lines are written";
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM mozgas_sorok WHERE mozgas=2"), -1), 1) << "other documents stay";

    resetItemLabels(db());
    EXPECT_EQ(itemLabelSum(db()), 0);
}

TEST_F(LabelBatchTest, GridEditsStoreOnlyTheirFieldsWithinTheirWidths)
{
    TBeall s;
    // Default settings leave aregyezo off, so a stored retail price is kept as given.
    storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("vkod"), 9);
    storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("cikkszam_nev"), QStringLiteral("Új név"));
    storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("kisker_ar"), 12.5);
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT vkod FROM cikkszam WHERE cikkszam='A100'"), -1), 9);
    EXPECT_EQ(SqlText(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam='A100'"), {}), QStringLiteral("Új név"));
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT kisker_ar FROM cikkszam WHERE cikkszam='A100'"), 0), 12.5);

    // A 51-character name is over the column width. The whole store is refused, and the check at
    // 147 shows the earlier name survives.
    EXPECT_THROW(storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("cikkszam_nev"), QString(51, u'x')), DbError);
    EXPECT_THROW(storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("kategoria"), QStringLiteral(" ")), DbError);
    // Only label grid columns may be written; db is refused even though it is a real column.
    EXPECT_THROW(storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("db"), 100), DbError) << "stock is not a label field";
    EXPECT_EQ(SqlText(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam='A100'"), {}), QStringLiteral("Új név"));

    // The item store rules hold here as in the item editor: the retail price follows the book price.
    s.aregyezo = true;
    // With aregyezo on, the retail price is taken from the book price, which addItem set to 0, so
    // the 99 is not stored.
    storeItemLabelField(db(), s, QStringLiteral("A100"), QStringLiteral("kisker_ar"), 99);
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT kisker_ar FROM cikkszam WHERE cikkszam='A100'"), -1), 0);
}

TEST(LabelSettings, DymoSectionReadsDefaultsAndWritesInItsOrder)
{
    QTemporaryDir dir;
    IniFile ini;
    // An empty ini file yields an empty printer, and the folder is where the default label file is
    // looked for.
    LabelSettings s = readLabelSettings(ini, dir.path());
    EXPECT_TRUE(s.printer.isEmpty());
    EXPECT_TRUE(s.file.isEmpty()) << "the default path names no file yet";
    // By default fields 0, 1, 3 and 7 are used.
    const std::array<bool, kLabelFieldCount> defaults{true, true, false, true, false, false, false, true};
    EXPECT_EQ(s.used, defaults);

    // Once cimke.lwl exists in the folder, it becomes the default file.
    QFile(dir.filePath(QStringLiteral("cimke.lwl"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(readLabelSettings(ini, dir.path()).file, dir.filePath(QStringLiteral("cimke.lwl")));

    s.printer = QStringLiteral("Címke");
    s.file = QStringLiteral("/nincs/ilyen.lwl");
    s.used[2] = true;
    s.used[0] = false;
    writeLabelSettings(ini, s);
    // Keys are written in a fixed order: printer, file, then one flag per field in index order.
    EXPECT_EQ(ini.keys(QStringLiteral("Dymo")),
              QStringList({"Printer", "File", "cikkszam", "cikkszam_nev", "kategoria", "szarmazas", "mert", "kisker_ar",
                           "megjegyzes", "tulajdonos"}));
    // A used field is stored as "1".
    EXPECT_EQ(ini.readString(QStringLiteral("Dymo"), QStringLiteral("kategoria")), QStringLiteral("1"));
    const LabelSettings back = readLabelSettings(ini, dir.path());
    EXPECT_EQ(back.printer, QStringLiteral("Címke"));
    EXPECT_TRUE(back.file.isEmpty()) << "a stored path that no longer exists reads as empty";
    EXPECT_FALSE(back.used[0]);
    EXPECT_TRUE(back.used[2]);
}

TEST(LabelPrint, RefusalsComeInOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.lwl"));
    QFile(file).open(QIODevice::WriteOnly);
    struct Case { int sum; QString printer, file; QString text; };
    // The order of refusals matters: a zero sum wins over a missing printer, and a missing printer
    // wins over a missing or absent file. A sum of -1 is not refused, so only zero counts as
    // empty.
    const QList<Case> cases{
        {0, QStringLiteral("P"), file, QStringLiteral("Nincs nyomtatható címke")},
        {3, QString(), file, QStringLiteral("Válassz nyomtatót!")},
        {3, QStringLiteral("P"), QString(), QStringLiteral("Válassz címke file-t!")},
        {3, QStringLiteral("P"), dir.filePath(QStringLiteral("nincs.lwl")), QStringLiteral("Válassz címke file-t!")},
        {-1, QStringLiteral("P"), file, QString()},
    };
    for (const Case &c : cases) EXPECT_EQ(refusalText(checkLabelPrint(c.sum, c.printer, c.file)), c.text) << c.sum;
}

TEST_F(LabelBatchTest, PrintingWritesTheFileAndStartsOneRunWithTheRowsInOrder)
{
    QTemporaryDir program;
    // An empty executable named tagjet lets the program lookup succeed, while the replaced starter
    // below keeps anything from actually running.
    QFile tool(program.filePath(QStringLiteral("tagjet")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Start { QString program; QStringList args; QString folder; };
    QList<Start> starts;
    const ProcessStarter saved = labelToolStarter();
    labelToolStarter() = [&](const QString &p, const QStringList &a, const QString &f) {
        starts.append({p, a, f});
        return true;
    };
    const LabelSettings s = settings(QStringLiteral("P"), QStringLiteral("/w/c.lwl"), {0, 1, 6});
    const QList<LabelRow> rows = withLegacyRemark(itemLabelRows(db(), QStringLiteral("cikkszam"), false, kPrice, kOwner));
    QString error;
    EXPECT_TRUE(printLabels(s, rows, folder(), program.path(), &error)) << error.toStdString();

    // A count above the limit stops the whole batch before the file or the tool is touched.
    QList<LabelRow> tooMany = rows;
    // The error text shows this count as 1000 and the limit as 999.
    tooMany[1].count = kMaxLabelCopies + 1;
    EXPECT_FALSE(printLabels(s, tooMany, folder(), program.path(), &error));
    EXPECT_EQ(error, QStringLiteral("B200: 1000 címke egy sorban.\r\nA címkék száma legfeljebb 999 lehet. Javítsa a sor címkeszámát."));
    // So does a batch too long for one command line.
    LabelRow wordy = rows[0];
    wordy.values[6] = QString(4000, u'x');
    // 300 rows, each with a 4000-character remark, exceed one command line. The refusal names the
    // row count.
    EXPECT_FALSE(printLabels(s, QList<LabelRow>(300, wordy), folder(), program.path(), &error));
    EXPECT_EQ(error, QStringLiteral("Egyszerre túl sok címkesor (300). Nyomtassa részletekben."));
    labelToolStarter() = saved;

    QFile bat(folder() + QStringLiteral("/dymo.bat"));
    ASSERT_TRUE(bat.open(QIODevice::ReadOnly));
    // The file still holds the first, successful batch, so both refused calls left it untouched.
    EXPECT_EQ(bat.readAll(), labelBatch(s, rows));
    // Only dymo.bat may match, hidden files included, so no side file is left after writing.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("dymo.bat*")}, QDir::Files | QDir::Hidden), QStringList{"dymo.bat"});
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, program.filePath(QStringLiteral("tagjet")));
    EXPECT_EQ(starts[0].folder, folder());
    // All rows travel in one run, separated by /next. Splitting on it gives one argument list per
    // row.
    QList<QStringList> jobs{{}};
    for (const QString &a : starts[0].args) {
        if (a == QLatin1String("/next")) jobs.append(QStringList());
        else jobs.last() << a;
    }
    // Three jobs are expected: A100, B200 and C300.
    ASSERT_EQ(jobs.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(jobs[i], labelArguments(s, rows[i]));
    // Each job gives printer, tray 0 and copies equal to the row count. Then comes one /objdata
    // pair per used field in index order, and the label file last.
    EXPECT_EQ(jobs[0], QStringList({"/printer", "P", "/tray", "0", "/copies", "2", "/objdata", "cikkszam=A100", "/objdata",
                                    "cikkszam_nev=Csavar", "/objdata", "megjegyzes=Első sor  második", "/w/c.lwl"}));
    // Index 9 is C300's name value, passed as one argument with its quote and percent sign
    // unchanged.
    EXPECT_EQ(jobs[2][9], QStringLiteral("cikkszam_nev=Csavar \"M6\" 100%"));
}

// The program's limit is the tool's: the largest count it lets through prints, one more is refused.
TEST(LabelPrint, TheLabelToolTakesTheProgramsLimitAndNoMore)
{
    QTemporaryDir dir;
    for (const int copies : {kMaxLabelCopies, kMaxLabelCopies + 1}) {
        const QString record = dir.filePath(QStringLiteral("calls%1.txt").arg(copies));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The engine variable sends the tool's output to a record file. That file may appear only
        // for a count the tool accepts.
        env.insert(QStringLiteral("TAGJET_ENGINE"), QStringLiteral("record:") + record);
        p.setProcessEnvironment(env);
        // TAGJET_EXE is the path to the built tool, given at build time.
        p.start(QStringLiteral(TAGJET_EXE), {QStringLiteral("/copies"), QString::number(copies)});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Both the exit code and the record file must agree with the program's own limit.
        const bool allowed = copies <= kMaxLabelCopies;
        EXPECT_EQ(p.exitCode() == 0, allowed) << copies;
        EXPECT_EQ(QFile::exists(record), allowed) << copies;
    }
}

TEST_F(LabelBatchTest, MissingLabelToolIsReportedAfterTheFileIsWritten)
{
    // The test is skipped if a tagjet is on the search path, because the lookup could find it
    // there instead of failing.
    if (!QStandardPaths::findExecutable(QStringLiteral("tagjet")).isEmpty()) GTEST_SKIP() << "a tagjet lies on the search path";
    QTemporaryDir program;
    QString error;
    EXPECT_FALSE(printLabels(settings(QStringLiteral("P"), QStringLiteral("/w/c.lwl"), {0}),
                             itemLabelRows(db(), QString(), false, kPrice, kOwner), folder(), program.path(), &error));
    EXPECT_EQ(error, QStringLiteral("A címkenyomtató program (tagjet) nem található."));
    // The batch file is written before the tool is looked for, so it exists even though printing
    // failed.
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/dymo.bat")));
}

// The whole path with the real tool: hostile names reach the label as text and run nothing.
TEST_F(LabelBatchTest, HostileItemNamesArePrintedAndRunNothing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils is needed";
    // All counts are cleared so that each round prints only the one item it selects.
    ExecSql(QStringLiteral("UPDATE cikkszam SET vkod = 0"));
    const QStringList names{QStringLiteral("\"; rm -rf ~; \""), QStringLiteral("$(touch x)"), QStringLiteral("%PATH% `touch y`")};
    for (int i = 0; i < names.size(); ++i)
        addItem(QStringLiteral("H%1").arg(i), names[i], QStringLiteral("VAS"), QStringLiteral("HU"), QString(), 1, i == 0 ? 1 : 0);
    const QString program = QFileInfo(QStringLiteral(TAGJET_EXE)).absolutePath();
    // With the record engine unset, the tool writes real output to the printer name, here a PDF
    // path.
    qunsetenv("TAGJET_ENGINE");

    for (int i = 0; i < names.size(); ++i) {
        // Exactly one item, the one under test, gets count 1 in each round.
        ExecSql(QStringLiteral("UPDATE cikkszam SET vkod = CASE WHEN cikkszam = ? THEN 1 ELSE 0 END"), {QStringLiteral("H%1").arg(i)});
        const QString pdf = folder() + QStringLiteral("/label%1.pdf").arg(i);
        const LabelSettings s = settings(pdf, testsupport::sourcePath(QStringLiteral("data/cimke.lwl")), {0, 1});
        QString error;
        ASSERT_TRUE(printLabels(s, itemLabelRows(db(), QString(), false, kPrice, kOwner), folder(), program, &error))
            << error.toStdString();
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(pdf) && t.elapsed() < 30000) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(pdf)) << names[i].toStdString();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(30000);
        // The name must appear on the label as plain text.
        EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(names[i])) << names[i].toStdString();
    }
    // The command substitution and backticks would have created x and y in the working folder if
    // any shell had run them.
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/y")));
    EXPECT_TRUE(QDir::home().exists());
}

// The whole path with the real tool to a PDF file: 11 labels of 4 rows are 11 pages, in row order.
TEST_F(LabelBatchTest, RowsOfOneBatchGoToOnePdfInTheirOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils is needed";
    // Counts of 2, 4, 3 and 2 give 11 labels from 4 rows; the deleted E500 is left out.
    ExecSql(QStringLiteral("UPDATE cikkszam SET vkod = CASE cikkszam WHEN 'A100' THEN 2 WHEN 'B200' THEN 4 WHEN 'C300' THEN 3 "
                           "WHEN 'D400' THEN 2 ELSE 0 END"));
    const QString pdf = folder() + QStringLiteral("/cimkek.pdf");
    const LabelSettings s = settings(pdf, testsupport::sourcePath(QStringLiteral("data/cimke.lwl")), {0});
    qunsetenv("TAGJET_ENGINE");
    QString error;
    ASSERT_TRUE(printLabels(s, itemLabelRows(db(), QString(), false, kPrice, kOwner), folder(),
                            QFileInfo(QStringLiteral(TAGJET_EXE)).absolutePath(), &error))
        << error.toStdString();
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(pdf) && t.elapsed() < 60000) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    // pdfinfo pads its values with blanks, so the exact spacing is part of the match.
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:           11"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    // pdftotext separates pages with form feeds, and the empty text after the last one is dropped.
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QStringList codes;
    for (const QString &page : pages) codes << page.simplified();
    // Codes appear in row order, each repeated as many times as its count.
    EXPECT_EQ(codes, QStringList({"A100", "A100", "B200", "B200", "B200", "B200", "C300", "C300", "C300", "D400", "D400"}));
    // One batch produces one PDF, not one per row.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList{"cimkek.pdf"});
}
