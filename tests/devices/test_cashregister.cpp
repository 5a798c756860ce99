// The cash register link: exchange files byte for byte, the sales file, booking receipts whole,
// and the whole road through the register simulator.
#include "../movements/PostingFixture.h"
#include "RegisterSimFixture.h"

#include "app/DemoShop.h"
#include "movements/CashBox.h"
#include "devices/CashRegister.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace testsupport;
using namespace devices;
using movements::CashBalance;

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so that comparing
// an absent file with expected content fails instead of matching an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads a reference file from tests/devices/golden under the source tree through fileBytes, so an
// absent reference also yields "<missing>" and the comparison fails.
QByteArray golden(const char *name) { return fileBytes(sourcePath(QStringLiteral("tests/devices/golden/") + QLatin1String(name))); }

// Answers like a register: records every call, hands over `sales` on the download.
struct FakeRegister : RegisterLibrary {
    // Each entry is the function name plus only the file name of its input path, which keeps the
    // expected call lists independent of the temporary folder.
    QStringList calls;
    // Raw value returned by wcArtic and rsaPoExN; tests set values such as 0x105 or 0x307 and read
    // back the status from the low byte (5 and 7).
    int result = 0;
    // Bytes written to the out file by the next rsaPoExN whose status is zero; cleared afterwards,
    // so a repeated call hands over an empty file unless the test refills it.
    QByteArray sales;
    // Starts true so that a test can see it turn false when the WCArtic out file was absent at
    // call time.
    bool articleOutExisted = true;
    // Both request calls only record themselves and return a fixed value, whatever result holds.
    int rsaDpMax(const QByteArray &in) override { calls << "RSaDpMax " + QFileInfo(QFile::decodeName(in)).fileName(); return 0x1FF; }
    int dArtiMax(const QByteArray &in) override { calls << "DArtiMax " + QFileInfo(QFile::decodeName(in)).fileName(); return 0x1FF; }
    int wcArtic(const QByteArray &in, const QByteArray &out) override
    {
        calls << "WCArtic " + QFileInfo(QFile::decodeName(in)).fileName();
        // Checked at the moment of the call, which lets the upload test prove that a stale out
        // file was removed beforehand.
        articleOutExisted = QFile::exists(QFile::decodeName(out));
        return result;
    }
    int rsaPoExN(const QByteArray &in, const QByteArray &out) override
    {
        calls << "RSaPoExN " + QFileInfo(QFile::decodeName(in)).fileName();
        // On a nonzero status nothing is written and sales are kept, as a register in fault keeps
        // its journal for a later download.
        if (RegisterStatus(result) != 0) return result;
        QFile f(QFile::decodeName(out));
        // Returns 9 when the out file cannot be opened or fully written; sales are then not
        // cleared.
        if (!f.open(QIODevice::WriteOnly) || f.write(sales) != sales.size()) return 9;
        // Cleared only after a complete write, so the same sales are never handed over twice
        // unless the test sets them again.
        sales.clear();
        return result;
    }
};

// Builds one sales line: "$1", closure, receipt, line number (sor), a literal 0, PLU, quantity,
// amount, tab-separated, CRLF-ended, in Latin-1; e.g. record(3, 12, 1, 1, "2", "400") gives
// "$1\t3\t12\t1\t0\t1\t2\t400\r\n", grouped under reference "0012/0003".
QByteArray record(int closure, int receipt, int sor, int plu, const char *db, const char *amount)
{
    // Quantity and amount stay text so tests can feed comma decimals such as "1,5" or "225,00"
    // exactly as a register writes them.
    return QStringLiteral("$1\t%1\t%2\t%3\t0\t%4\t%5\t%6\r\n").arg(closure).arg(receipt).arg(sor).arg(plu)
        .arg(QLatin1String(db), QLatin1String(amount)).toLatin1();
}

} // namespace

TEST(CashRegisterFiles, RequestFilesMatchGolden)
{
    // The sales-department request depends on the folder it names; the upload test compares it
    // with SalesDepartmentRequest(micra). Both the DArtimax and RSaPoExN requests are the same
    // RequestHeader bytes.
    EXPECT_EQ(SalesDepartmentRequest(QStringLiteral("/bolt/Micra")), golden("RSaDpMax.in"));
    EXPECT_EQ(RequestHeader(), golden("DArtimax.in"));
    EXPECT_EQ(RequestHeader(), golden("RSaPoExN.in"));
}

// The cases show ArticleLine's rules: the code zero-padded to five digits but never cut (123456
// stays whole), the name upper-cased, converted to code page 852 and padded or cut to 18
// characters, null keys as 0, a TAB in the name replaced by a space, and the price rounded to a
// whole number with halves up (199.5 to 200, -0.4 to 0, 1234567.6 to 1234568).
TEST(CashRegisterFiles, ArticleLineForms)
{
    struct Case { const char *what; ArticleItem item; QByteArray line; };
    // A default QVariant is null, standing for a NULL name, pgepafa or pgepgyujto column.
    const QVariant null;
    const Case cases[] = {
        {"four letters upper-cased and padded", {7, QStringLiteral("alma"), 1, 2, QStringLiteral("A1"), 120},
         "$00007\tALMA              \t1\t2\tA1\t120\r\n"},
        {"null name gives 18 spaces, null keys 0", {12, null, null, null, QStringLiteral("B"), 5},
         "$00012\t                  \t0\t0\tB\t5\r\n"},
        {"long name cut to 18", {1, QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 0, 0, QStringLiteral("C"), 1},
         "$00001\tABCDEFGHIJKLMNOPQR\t0\t0\tC\t1\r\n"},
        {"accents in code page 852", {2, QStringLiteral("őzike ár"), 0, 0, QStringLiteral("D"), 1},
         "$00002\t\x8aZIKE \xb5R          \t0\t0\tD\t1\r\n"},
        {"199.5 sent as 200", {3, QStringLiteral("X"), 0, 0, QStringLiteral("E"), 199.5}, "$00003\tX                 \t0\t0\tE\t200\r\n"},
        {"small negative rounds to 0", {4, QStringLiteral("X"), 0, 0, QStringLiteral("F"), -0.4}, "$00004\tX                 \t0\t0\tF\t0\r\n"},
        {"big price without separators", {123456, QStringLiteral("X"), 27, 3, QStringLiteral("G"), 1234567.6},
         "$123456\tX                 \t27\t3\tG\t1234568\r\n"},
        {"a TAB in the name cannot split the line", {5, QStringLiteral("a\tb"), 0, 0, QStringLiteral("H"), 1},
         "$00005\tA B               \t0\t0\tH\t1\r\n"},
    };
    // Streaming c.what names the failing case, since all cases share one assertion.
    for (const Case &c : cases) EXPECT_EQ(ArticleLine(c.item), c.line) << c.what;
}

TEST(CashRegisterFiles, SalesNumberReading)
{
    struct IntCase { const char *in; int out; };
    // SalesInteger trims spaces (" 0012 " gives 12), drops a minus sign ("-3" gives 3) and stops
    // at a trailing letter ("7x" gives 7), yet "12.0", "1,5", "" and "abc" all give 0.
    for (const IntCase &c : {IntCase{"12", 12}, {" 0012 ", 12}, {"-3", 3}, {"12.0", 0}, {"1,5", 0}, {"", 0}, {"abc", 0},
                             {"7x", 7}})
        EXPECT_EQ(SalesInteger(QLatin1String(c.in)), c.out) << c.in;
    struct DecCase { const char *in; double out; };
    // SalesDecimal accepts point or comma as the decimal mark and a space between thousands ("1
    // 234,5" gives 1234.5), but "1.234,5" gives 0; a leading "Ft " is ignored and an empty string
    // or a lone "-" gives 0.
    for (const DecCase &c : {DecCase{"2", 2}, {"1.5", 1.5}, {"1,5", 1.5}, {" -2,25 ", -2.25}, {"399.00", 399},
                             {"1 234,5", 1234.5}, {"1.234,5", 0}, {"", 0}, {"-", 0}, {"Ft 12", 12}})
        EXPECT_DOUBLE_EQ(SalesDecimal(QLatin1String(c.in)), c.out) << c.in;
}

TEST(CashRegisterFiles, SalesFileEdgeCases)
{
    // Each receipt as "reference:" and its lines "sor/plu/db/amount".
    auto groups = [](const QByteArray &file) {
        QStringList out;
        // GroupReceipts merges only consecutive records with the same reference, which is receipt
        // then closure, each four digits; an interleaved receipt therefore starts a new group, as
        // the second case shows.
        for (const SalesReceipt &r : GroupReceipts(ParseSalesFile(file))) {
            QStringList lines;
            for (const SalesRecord &s : r.records)
                lines << QStringLiteral("%1/%2/%3/%4").arg(s.sor).arg(s.plu).arg(s.db).arg(s.amount);
            out << r.reference + u':' + lines.join(u' ');
        }
        return out.join(QStringLiteral(" | "));
    };
    struct Case { const char *what; QByteArray file; const char *expected; };
    // The skipped-lines case covers a "$2" prefix, a fifth field of "1" or "00" instead of "0", a
    // leading space, garbage and an empty line; none of them closes receipt 0008, so its two valid
    // lines stay in one group.
    const Case cases[] = {
        {"two receipts of two lines",
         record(3, 12, 1, 1, "2", "400") + record(3, 12, 2, 2, "1", "150") + record(3, 13, 1, 1, "1", "200")
             + record(3, 13, 2, 3, "0.5", "99.5"),
         "0012/0003:1/1/2/400 2/2/1/150 | 0013/0003:1/1/1/200 2/3/0.5/99.5"},
        {"a receipt split by another gives three",
         record(1, 5, 1, 1, "1", "10") + record(1, 6, 1, 1, "1", "10") + record(1, 5, 2, 2, "1", "20"),
         "0005/0001:1/1/1/10 | 0006/0001:1/1/1/10 | 0005/0001:2/2/1/20"},
        {"quantity 0 is kept", record(1, 7, 1, 4, "0", "0"), "0007/0001:1/4/0/0"},
        {"skipped lines do not break a receipt",
         record(1, 8, 1, 1, "1", "10") + "$2\t1\t9\t1\t0\t1\t1\t10\r\n" + "$1\t1\t9\t1\t1\t1\t1\t10\r\n"
             + " $1\t1\t9\t1\t0\t1\t1\t10\r\n" + "$1\t1\t9\t1\t00\t1\t1\t10\r\n" + "garbage\r\n\r\n" + record(1, 8, 2, 2, "1", "20"),
         "0008/0001:1/1/1/10 2/2/1/20"},
        {"a line too short for field 5 is skipped", QByteArray("$1\t1\t9\t1\r\n") + record(1, 9, 1, 1, "1", "5"), "0009/0001:1/1/1/5"},
        {"empty file", QByteArray(), ""},
        {"LF only and no last line end", QByteArray("$1\t2\t10\t1\t0\t3\t1,5\t30\n$1\t2\t10\t2\t0\t4\t1\t5"),
         "0010/0002:1/3/1.5/30 2/4/1/5"},
    };
    // The expected value is decoded from UTF-8 so it compares as a QString with the rendered
    // groups.
    for (const Case &c : cases) EXPECT_EQ(groups(c.file), QString::fromUtf8(c.expected)) << c.what;
}

namespace {

// Posting fixture with its own temporary program folder holding the Micra folder the register
// files go through.
class CashRegisterTest : public PostingTest {
protected:
    // Removed when the fixture is destroyed, so no register file from one test reaches another.
    QTemporaryDir program;
    QString micra;

    void SetUp() override
    {
        PostingTest::SetUp();
        // EnsureMicraFolder returns the folder's path and creates it when absent, as the simulator
        // test checks.
        micra = EnsureMicraFolder(program.path());
        // Zero gives a known default customer on register documents; the receipts test sets 4 and
        // expects ugyfel "4" on the header.
        settings.gyorsugyfel = 0;
    }

    // Items on the price list with their PLU given.
    void addPluItem(const QString &code, int plu, double stock, double kiskerAr, double nyilvAr)
    {
        // addItem takes code, stock, nyilv_ar, a flag and kisker_ar in that order, so the argument
        // order here differs from this helper's.
        addItem(code, stock, nyilvAr, QStringLiteral("N"), kiskerAr);
        // arlistaba 'I' puts the item on the price list; sorszam is the PLU that delivery()
        // resolves sales lines by.
        ExecSql(db(), QStringLiteral("UPDATE cikkszam SET arlistaba = 'I', sorszam = ? WHERE cikkszam = ?"), {plu, code});
    }

    // Register documents are those whose megjegyzes equals RegisterRemark(), which the receipts
    // test shows as "Pénztárgép"; a hand-typed document with a NULL remark is not counted.
    QList<int> registerDocuments()
    {
        QList<int> ids;
        QSqlQuery q = store::run(db(), QStringLiteral("SELECT mozgas FROM mozgas WHERE megjegyzes = ? ORDER BY mozgas"),
                                 {RegisterRemark()});
        while (q.next()) ids << q.value(0).toInt();
        return ids;
    }

    // Where the fake register writes the sales; a successful download leaves no file there, and a
    // failed one leaves it for the next attempt.
    QString outFile() const { return QDir(micra).filePath(QStringLiteral("RSaPoExN.out")); }

    // An out file as register reg handed it over, its items named by their sorszam.
    static SalesDelivery delivery(const QByteArray &file, const QString &reg = QStringLiteral("R1"))
    {
        // std::nullopt means no PLU list from the register, so lines resolve through the items'
        // sorszam; the PLU-list test passes a PluMap instead.
        return ReadDelivery(file, reg, std::nullopt);
    }
};

} // namespace

TEST_F(CashRegisterTest, UploadNumbersThePriceListAndWritesTheArticleFileByteForByte)
{
    // Inserts an item directly with every register column, so nulls and old PLU numbers can be set
    // as the upload finds them.
    auto item = [&](const char *code, const char *name, const QVariant &pgepnev, const QVariant &afa, const QVariant &gyujto,
                    double price, const char *arlistaba, const char *torolve, int oldPlu) {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                                     "db, fiktiv, torolve, arlistaba, pgepnev, pgepafa, pgepgyujto, sorszam) "
                                     "VALUES (?, ?, 'ALT', 'db', 0, ?, 0, 0, 'N', ?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(code), QString::fromUtf8(name), price, QString::fromUtf8(torolve),
                 QString::fromUtf8(arlistaba), pgepnev, afa, gyujto, oldPlu});
    };
    const QVariant null;
    // Inserted out of code order; D004 and E005 held numbers from an earlier upload.
    item("F006", "ő", QStringLiteral("ő"), null, null, 0.4, "I", "N", 0);
    item("C003", "Hosszú név ami túl hosszú lesz", null, 3, 4, 999.5, "I", "N", 0);
    item("A001", "Árvíztűrő tükörfúrógép nagy", null, null, null, 1499.6, "I", "N", 0);
    item("B002", "Alma", QStringLiteral("alma"), 1, 2, 199.5, "I", "N", 0);
    item("D004", "Nincs az árlistán", null, 0, 0, 10, "N", "N", 5);
    item("E005", "Törölt", null, 0, 0, 10, "I", "I", 6);
    // An empty stale WCArtic.out lets the test check that the upload deletes it before calling
    // WCArtic.
    QFile stale(QDir(micra).filePath(QStringLiteral("WCArtic.out")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    // Only the four items with arlistaba 'I' and torolve 'N' are numbered, in cikkszam order:
    // A001=1, B002=2, C003=3, F006=4; D004 and E005 lose their old 5 and 6 and get -1.
    EXPECT_EQ(NumberPluItems(db(), settings), 4);
    FakeRegister reg;
    // 0x105 has low byte 5, which the upload must report as status.
    reg.result = 0x105;
    const UploadResult r = UploadArticles(db(), reg, micra);

    EXPECT_EQ(r.items, 4);
    EXPECT_EQ(r.status, 5) << "the low byte is the status";
    // The three calls come in this order, each with its own request file written beforehand.
    EXPECT_EQ(reg.calls, (QStringList{"RSaDpMax RSaDpMax.in", "DArtiMax DArtimax.in", "WCArtic WCArtic.in"}));
    EXPECT_FALSE(reg.articleOutExisted) << "WCArtic.out is deleted before the call";
    EXPECT_EQ(fileBytes(QDir(micra).filePath(QStringLiteral("WCArtic.in"))), golden("WCArtic.in"));
    EXPECT_EQ(fileBytes(QDir(micra).filePath(QStringLiteral("RSaDpMax.in"))), SalesDepartmentRequest(micra));
    EXPECT_EQ(fileBytes(QDir(micra).filePath(QStringLiteral("DArtimax.in"))), golden("DArtimax.in"));
    QStringList numbers;
    QSqlQuery q = store::run(db(), QStringLiteral("SELECT cikkszam, sorszam FROM cikkszam ORDER BY cikkszam"));
    while (q.next()) numbers << q.value(0).toString() + u'=' + q.value(1).toString();
    EXPECT_EQ(numbers, (QStringList{"A001=1", "B002=2", "C003=3", "D004=-1", "E005=-1", "F006=4"}));
    // A001's NULL pgepnev is filled with the upper-cased name cut to 18 characters.
    EXPECT_EQ(itemText("A001", "pgepnev"), "ÁRVÍZTŰRŐ TÜKÖRFÚR") << "an empty register name is filled as the item table does";
    // Only the three input files remain: WCArtic.out was deleted and nothing else was created.
    EXPECT_EQ(QDir(micra).entryList(QDir::Files), (QStringList{"DArtimax.in", "RSaDpMax.in", "WCArtic.in"}))
        << "no temporary file is left behind";
}

TEST_F(CashRegisterTest, ReceiptsBecomePostedDeliveryNotesWithTheirReferences)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    addPluItem("KORTE", 2, 10, 150, 90);
    settings.gyorsugyfel = 4;
    // Receipt 12 has PLU 1 ×2 for 380 and PLU 2 ×0 for 0; receipt 13 has PLU 2 ×1.5 for "225,00".
    const QByteArray file = record(3, 12, 1, 1, "2", "380") + record(3, 12, 2, 2, "0", "0")
        + record(3, 13, 1, 2, "1.5", "225,00");
    const BookingResult r = BookSales(db(), settings, delivery(file), QDate(2024, 3, 15));
    ASSERT_EQ(r.documents.size(), 2);
    EXPECT_TRUE(r.skipped.isEmpty() && r.unknown.isEmpty());

    const int first = r.documents[0];
    EXPECT_EQ(header(first, "prntip"), "S");
    EXPECT_EQ(header(first, "bizonylat"), "0012/0003");
    EXPECT_EQ(header(r.documents[1], "bizonylat"), "0013/0003");
    EXPECT_EQ(header(first, "megjegyzes"), "Pénztárgép");
    EXPECT_EQ(header(first, "konyvelve") + header(first, "storno") + header(first, "cassaba"), "INI");
    EXPECT_EQ(header(first, "ugyfel"), "4");
    EXPECT_EQ(header(first, "datum"), "2024-03-15");
    // ar is the sum of amounts, 380 + 0; kisker_ar is 2 × 200 from ALMA's price list and nyilv_ar
    // 2 × 120, the zero-quantity line adding nothing.
    EXPECT_DOUBLE_EQ(header(first, "ar").toDouble(), 380);
    EXPECT_DOUBLE_EQ(header(first, "kisker_ar").toDouble(), 400);
    EXPECT_DOUBLE_EQ(header(first, "nyilv_ar").toDouble(), 240);
    // The two receipts get consecutive mozgaz numbers in file order.
    EXPECT_EQ(header(r.documents[1], "mozgaz").toInt(), header(first, "mozgaz").toInt() + 1);

    // line prices: amount / quantity, and 0 for quantity 0
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = ? AND sor = 2 AND ar = 0 AND db = 0"), {first}), 1);
    // 225 / 1.5 = 150 for receipt 13's only line.
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT ar FROM mozgas_sorok WHERE mozgas = ?"), -1, {r.documents[1]}), 150);
    // Stock drops by the quantities sold: ALMA 10 − 2, KORTE 10 − 0 − 1.5; the zero-quantity line
    // changes nothing.
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 8);
    EXPECT_DOUBLE_EQ(item("KORTE", "db"), 8.5);
    // The cash box takes both receipts' amounts, 380 + 225.
    EXPECT_DOUBLE_EQ(CashBalance(db()), 380 + 225);
    // One cikkkarton row per booked line, the zero-quantity line included: two for receipt 12, one
    // for receipt 13.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton")), 3);
}

TEST_F(CashRegisterTest, SplitReceiptGivesThreeDocumentsAndTheSameFileIsBookedOnce)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    const QByteArray file = record(1, 5, 1, 1, "1", "200") + record(1, 6, 1, 1, "1", "200") + record(1, 5, 2, 1, "1", "200");
    // Receipt 0005 interleaved by 0006 is booked as two documents under the same reference.
    EXPECT_EQ(BookSales(db(), settings, delivery(file)).documents.size(), 3);
    const BookingResult again = BookSales(db(), settings, delivery(file));
    EXPECT_TRUE(again.documents.isEmpty());
    // The skipped list keeps file order and repeats 0005/0001 once per group.
    EXPECT_EQ(again.skipped, (QStringList{"0005/0001", "0006/0001", "0005/0001"}));
    EXPECT_TRUE(again.setAside.isEmpty()) << "a re-read of the same file is no news";
    EXPECT_EQ(SkippedMessage(again), "3 nyugta már könyvelve volt, ezeket kihagytam:\n0005/0001, 0006/0001, 0005/0001");
    // 10 − 3, from the first booking only.
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 7);
}

TEST_F(CashRegisterTest, RepeatedReceiptNumbersAreToldApart)
{
    addPluItem("ALMA", 1, 100, 200, 120);
    addPluItem("KORTE", 2, 100, 150, 90);
    const QByteArray first = record(1, 1, 1, 1, "1", "200") + record(1, 2, 1, 2, "2", "300");
    // Books receipts 1 and 2 under register R1; each case below is then compared against these and
    // against the cases before it.
    ASSERT_EQ(BookSales(db(), settings, delivery(first)).documents.size(), 2);

    struct Case { const char *what; QByteArray file; const char *reg; int booked; QStringList doubtful; };
    const Case cases[] = {
        {"another register, the same receipts", first, "R2", 2, {}},
        {"a reset register, the same numbers with other lines",
         record(1, 1, 1, 2, "1", "150") + record(1, 2, 1, 1, "3", "600"), "R1", 2, {}},
        {"equal receipts in one file, split by another",
         record(1, 3, 1, 1, "1", "200") + record(1, 4, 1, 2, "1", "150") + record(1, 3, 1, 1, "1", "200"), "R1", 3, {}},
        // It may be a reset register's twin or a file handed over twice: kept for the user to judge.
        {"a receipt equal to one of an earlier file", record(1, 2, 1, 2, "2", "300") + record(1, 9, 1, 1, "1", "200"),
         "R1", 1, {"0002/0001"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const BookingResult r = BookSales(db(), settings, delivery(c.file, QLatin1String(c.reg)));
        EXPECT_EQ(r.documents.size(), c.booked);
        EXPECT_EQ(r.doubtful, c.doubtful);
        EXPECT_TRUE(r.skipped.isEmpty());
        // The doubtful receipt's line is set aside only in the last case; in the others the same
        // text is booked or absent.
        EXPECT_EQ(r.setAside.contains(record(1, 2, 1, 2, "2", "300")), !c.doubtful.isEmpty());
    }
    // 2 from the first file plus 2, 2, 3 and 1 from the cases.
    EXPECT_EQ(registerDocuments().size(), 10);

    // A document typed by hand with a register's reference is not the register's.
    addDoc("S", {{"ALMA", 1, 200}});
    ExecSql(db(), QStringLiteral("UPDATE mozgas SET bizonylat = '0007/0001' WHERE megjegyzes IS NULL"));
    // The hand-typed 0007/0001 has no register remark, so it does not block the register's receipt
    // with that reference.
    EXPECT_EQ(BookSales(db(), settings, delivery(record(1, 7, 1, 1, "1", "200"))).documents.size(), 1);
}

TEST_F(CashRegisterTest, UnknownPluIsListedAndTheRestOfTheReceiptBooked)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    addItem("NEMARLISTAS", 10, 0);   // PLU -1 after an upload
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET sorszam = -1 WHERE cikkszam = 'NEMARLISTAS'"));
    // Receipt 1 has PLU 1 and unknown PLU 77; receipt 2 has only PLU 0; receipt 3 repeats line
    // number 1 for two PLU 1 lines.
    const BookingResult r = BookSales(db(), settings, delivery(
        record(1, 1, 1, 1, "1", "200") + record(1, 1, 2, 77, "2", "50,5") + record(1, 2, 1, 0, "1", "10")
        + record(1, 3, 1, 1, "1", "200") + record(1, 3, 1, 1, "2", "400")));
    ASSERT_EQ(r.documents.size(), 2) << "a receipt of unknown items only makes no document";
    // Each unknown line is listed as "reference, line. sor: PLU, quantity db, amount Ft" with the
    // amount exactly as in the file, "50,5"; PLU 0 is unknown too, although NEMARLISTAS holds -1.
    EXPECT_EQ(r.unknown, (QStringList{"0001/0001, 2. sor: PLU 77, 2 db, 50,5 Ft", "0002/0001, 1. sor: PLU 0, 1 db, 10 Ft"}));
    EXPECT_TRUE(r.setAside.contains(record(1, 1, 2, 77, "2", "50,5")) && r.setAside.contains(record(1, 2, 1, 0, "1", "10")))
        << r.setAside.constData();
    // Only receipt 1's known line is priced; the unknown PLU 77 line adds nothing to ar.
    EXPECT_DOUBLE_EQ(header(r.documents[0], "ar").toDouble(), 200);
    EXPECT_DOUBLE_EQ(item("NEMARLISTAS", "db"), 10);
    // A repeated line number cannot make a receipt unbookable.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok WHERE mozgas = ?"), {r.documents[1]}), 2);
    // 10 − 1 (receipt 1) − 1 − 2 (receipt 3).
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 6);
}

TEST_F(CashRegisterTest, TheRegistersOwnPluListDecidesTheItem)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    addPluItem("KORTE", 2, 10, 150, 90);
    const QByteArray file = record(1, 1, 1, 1, "1", "150") + record(1, 1, 2, 3, "1", "200") + record(1, 1, 3, 2, "1", "99");
    // The register's list maps PLU 1 to KORTE and 3 to ALMA, overriding the items' sorszam (ALMA
    // 1, KORTE 2).
    const BookingResult r = BookSales(db(), settings, ReadDelivery(file, QStringLiteral("R1"), PluMap{{1, "KORTE"}, {3, "ALMA"}}));
    ASSERT_EQ(r.documents.size(), 1);
    EXPECT_DOUBLE_EQ(item("KORTE", "db"), 9);
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 9);
    // PLU 2 is KORTE's sorszam but missing from the register's list, so the line is unknown.
    EXPECT_EQ(r.unknown, QStringList{"0001/0001, 3. sor: PLU 2, 1 db, 99 Ft"}) << "not booked by the item's sorszam";
}

TEST_F(CashRegisterTest, TheSameFileHandedOverTwiceIsBookedOnce)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    FakeRegister reg;
    const QByteArray file = record(1, 1, 1, 1, "1", "200") + record(1, 2, 1, 1, "2", "400");
    // The fake clears sales after each handover, so the same file is set again before the second
    // download.
    reg.sales = file;
    EXPECT_EQ(DownloadSales(db(), settings, reg, micra).booking.documents.size(), 2);
    reg.sales = file;
    const DownloadResult again = DownloadSales(db(), settings, reg, micra);
    EXPECT_TRUE(again.booking.documents.isEmpty());
    EXPECT_EQ(again.booking.skipped, (QStringList{"0001/0001", "0002/0001"}));
    EXPECT_TRUE(again.keptFiles.isEmpty());
    // 10 − 1 − 2, booked once.
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 7);
    EXPECT_FALSE(QFile::exists(outFile()));
}

TEST_F(CashRegisterTest, AFailureHalfWayKeepsTheReceiptOutAndTheOutFileForTheNextDownload)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    addPluItem("KORTE", 2, 10, 150, 90);
    // The second receipt's cash entry fails after its header and lines are written.
    testsupport::injectFailure(db(), "full_disk", "BEFORE INSERT", "cassa", "(SELECT COUNT(*) FROM cassa) >= 1", "disk full");
    FakeRegister reg;
    reg.sales = record(1, 1, 1, 1, "1", "200") + record(1, 2, 1, 2, "2", "300") + record(1, 2, 2, 1, "1", "200");
    // The database error reaches the caller instead of being reported in a result.
    EXPECT_THROW(DownloadSales(db(), settings, reg, micra), DbError);

    // Only receipt 1 survives: one document, one line; receipt 2's header and lines were undone
    // with its failed cash entry, so KORTE is still 10 and ALMA 10 − 1.
    EXPECT_EQ(registerDocuments().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas_sorok")), 1);
    EXPECT_DOUBLE_EQ(item("KORTE", "db"), 10);
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 9);
    // All three records stay in the out file, receipt 1's included, though it is already booked.
    EXPECT_EQ(ParseSalesFile(fileBytes(outFile())).size(), 3) << "the only copy of the sales stays";

    testsupport::removeFailure(db(), "full_disk", "cassa");
    // The fake writes receipt 3 only once the leftover out file has been dealt with.
    reg.sales = record(1, 3, 1, 1, "1", "200");
    const DownloadResult r = DownloadSales(db(), settings, reg, micra);
    EXPECT_TRUE(r.leftoverBooked);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.booking.documents.size(), 2) << "receipt 2 from the leftover, receipt 3 from the register";
    // Receipt 1 from the leftover is recognised as booked and skipped.
    EXPECT_EQ(r.booking.skipped, QStringList{"0001/0001"});
    // Two handovers in all: the failed download's and this one's.
    EXPECT_EQ(reg.calls.count(QStringLiteral("RSaPoExN RSaPoExN.in")), 2);
    EXPECT_FALSE(QFile::exists(outFile()));
    // ALMA 10 − 1 − 1 − 1 over receipts 1, 2 and 3; KORTE 10 − 2.
    EXPECT_DOUBLE_EQ(item("ALMA", "db"), 7);
    EXPECT_DOUBLE_EQ(item("KORTE", "db"), 8);
    // 200 + 300 + 200 + 200, each receipt's cash counted once.
    EXPECT_DOUBLE_EQ(CashBalance(db()), 900);
}

TEST_F(CashRegisterTest, AFailedStatusBooksNothing)
{
    addPluItem("ALMA", 1, 10, 200, 120);
    FakeRegister reg;
    // Low byte 7 is a failing status; the fake then writes nothing and keeps its sales.
    reg.result = 0x307;
    reg.sales = record(1, 1, 1, 1, "1", "200");
    const DownloadResult r = DownloadSales(db(), settings, reg, micra);
    EXPECT_EQ(r.status, 7);
    EXPECT_TRUE(registerDocuments().isEmpty());
    EXPECT_FALSE(QFile::exists(outFile()));
    // The request file is written before the call even when the call then fails.
    EXPECT_EQ(fileBytes(QDir(micra).filePath(QStringLiteral("RSaPoExN.in"))), golden("RSaPoExN.in"));

    reg.result = 0;
    // An empty sales list makes the fake write a zero-length out file.
    reg.sales.clear();
    const DownloadResult empty = DownloadSales(db(), settings, reg, micra);
    EXPECT_EQ(empty.status, 0);
    EXPECT_TRUE(empty.booking.documents.isEmpty() && SkippedMessage(empty.booking).isEmpty()
                && SetAsideMessage(empty).isEmpty()) << "an empty out file says nothing";
}

// ---- through the register simulator

namespace {

// Adds the simulator helpers (tool, SimulatorSales, the checks) to the cash register fixture.
class RegisterSimulator : public CashRegisterTest, protected RegisterSimFixture {};

} // namespace

TEST_F(RegisterSimulator, UploadRingUpTwoReceiptsDownloadAndNothingTwice)
{
    QTemporaryDir fresh;
    const QString created = EnsureMicraFolder(fresh.path());
    EXPECT_TRUE(QFileInfo(created).isDir()) << "a missing Micra folder is created";

    PopulateDemoShop(db());
    LoadedRegisterLibrary lib;
    QString why;
    // REGISTERSIM_LIBRARY is the simulator's library path given at build time; why carries the
    // reason when loading fails.
    ASSERT_TRUE(lib.load(QStringLiteral(REGISTERSIM_LIBRARY), &why)) << qPrintable(why);
    const int items = NumberPluItems(db(), settings);
    ASSERT_GT(items, 3);
    EXPECT_EQ(UploadArticles(db(), lib, micra).status, 0);

    // PLU 1 to 3 as the upload numbered them
    QStringList codes;
    QList<double> stock;
    // The upload numbered the items, so the codes and stocks behind PLU 1 to 3 are looked up only
    // now.
    for (int plu = 1; plu <= 3; ++plu) {
        codes << SqlText(db(), QStringLiteral("SELECT cikkszam FROM cikkszam WHERE sorszam = ?"), {}, {plu});
        stock << item(codes.last(), "db");
    }
    const double price1 = item(codes[0], "kisker_ar"), price2 = item(codes[1], "kisker_ar");
    const double cashBefore = CashBalance(db());
    const int documentsBefore = count(QStringLiteral("SELECT COUNT(*) FROM mozgas"));

    // Receipt 1: PLU 1 ×2 and PLU 3 ×1 at 150; receipt 2: PLU 2 ×1,5 and PLU 1 ×1; hence the
    // expected stock drops of 3, 1.5 and 1 and the cash of 3 × price1 + 150 + 1.5 × price2.
    EXPECT_EQ(tool(micra, {"sell", "1", "2"}), 0);
    EXPECT_EQ(tool(micra, {"sell", "3", "1", "150"}), 0);
    EXPECT_EQ(tool(micra, {"close"}), 0);
    EXPECT_EQ(tool(micra, {"sell", "2", "1,5"}), 0);
    EXPECT_EQ(tool(micra, {"sell", "1", "1"}), 0);
    EXPECT_EQ(tool(micra, {"close"}), 0);
    EXPECT_EQ(tool(micra, {"sell", "999", "1"}), 1) << "the register knows only the uploaded articles";

    DownloadResult r = DownloadSales(db(), settings, lib, micra);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.booking.documents.size(), 2);
    EXPECT_EQ(header(r.booking.documents[0], "bizonylat"), "0001/0001");
    EXPECT_EQ(header(r.booking.documents[1], "bizonylat"), "0002/0001");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mozgas")), documentsBefore + 2);
    EXPECT_DOUBLE_EQ(item(codes[0], "db"), stock[0] - 3);
    EXPECT_DOUBLE_EQ(item(codes[1], "db"), stock[1] - 1.5);
    EXPECT_DOUBLE_EQ(item(codes[2], "db"), stock[2] - 1);
    EXPECT_NEAR(CashBalance(db()), cashBefore + 3 * price1 + 150 + 1.5 * price2, 0.01);
    // Both receipts must be present with two lines each, with nothing reported wrong by the check.
    const QStringList found = registerProblems(db(), {{"0001/0001", 2}, {"0002/0001", 2}});
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));

    // The register handed its journal over: the next download finds nothing.
    r = DownloadSales(db(), settings, lib, micra);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.booking.documents.isEmpty());
    EXPECT_EQ(registerDocumentCount(db()), 2);

    // A register in fault keeps its journal; the sales come once it answers again.
    EXPECT_EQ(tool(micra, {"sell", "1", "1"}), 0);
    EXPECT_EQ(tool(micra, {"close"}), 0);
    // The variable makes the simulator answer with status 7; it is unset right after so the next
    // download succeeds.
    qputenv("REGISTERSIM_STATUS", "7");
    r = DownloadSales(db(), settings, lib, micra);
    qunsetenv("REGISTERSIM_STATUS");
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(registerDocumentCount(db()), 2);
    r = DownloadSales(db(), settings, lib, micra);
    // The journal kept during the fault yields exactly receipt 3.
    EXPECT_EQ(r.booking.documents.size(), 1);
    EXPECT_EQ(header(r.booking.documents[0], "bizonylat"), "0003/0001");
}

TEST_F(RegisterSimulator, SalesRungBeforeAnUploadAreBookedOnTheItemsTheyWereRungFor)
{
    PopulateDemoShop(db());
    LoadedRegisterLibrary lib;
    QString why;
    ASSERT_TRUE(lib.load(QStringLiteral(REGISTERSIM_LIBRARY), &why)) << qPrintable(why);
    // UploadPlu reports whether it numbered and uploaded; the first call must succeed for the
    // register to know ECSET50's PLU.
    ASSERT_TRUE(UploadPlu(db(), settings, lib, micra).uploaded);
    const QString plu = itemText("ECSET50", "sorszam");
    ASSERT_GT(plu.toInt(), 0);
    const double ecset = item("ECSET50", "db");

    EXPECT_EQ(tool(micra, {"sell", plu, "1"}), 0);
    EXPECT_EQ(tool(micra, {"close"}), 0);
    // A new item on the price list moves every later code one number up.
    addItem(QStringLiteral("AAA-UJ"), 5, 100, QStringLiteral("N"), 150);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET arlistaba = 'I' WHERE cikkszam = 'AAA-UJ'"));
    bool numbered = false;
    // The callback runs between fetching the waiting sales and numbering; by then the sale rung
    // for ECSET50 is already booked.
    const PluUploadResult up = UploadPlu(db(), settings, lib, micra, [&] {
        numbered = true;
        EXPECT_EQ(registerDocumentCount(db()), 1) << "the waiting sale is booked before the numbering";
    });
    ASSERT_TRUE(up.uploaded);
    EXPECT_TRUE(numbered);
    EXPECT_EQ(up.upload.status, 0);
    ASSERT_EQ(up.download.booking.documents.size(), 1);
    // The item that holds ECSET50's old PLU after renumbering must be a different one.
    const QString now = SqlText(db(), QStringLiteral("SELECT cikkszam FROM cikkszam WHERE sorszam = ?"), {}, {plu});
    ASSERT_FALSE(now.isEmpty());
    ASSERT_NE(now, "ECSET50");
    const double nowStock = item(now, "db");
    const int doc = up.download.booking.documents[0];
    EXPECT_EQ(SqlText(db(), QStringLiteral("SELECT cikkszam FROM mozgas_sorok WHERE mozgas = ?"), {}, {doc}), "ECSET50");
    // The document's ar is the amount the register wrote for that sale.
    EXPECT_DOUBLE_EQ(header(doc, "ar").toDouble(), 690);
    EXPECT_DOUBLE_EQ(item("ECSET50", "db"), ecset - 1);

    // After the upload the number is the other item's.
    EXPECT_EQ(tool(micra, {"sell", plu, "1"}), 0);
    EXPECT_EQ(tool(micra, {"close"}), 0);
    const DownloadResult r = DownloadSales(db(), settings, lib, micra);
    ASSERT_EQ(r.booking.documents.size(), 1);
    EXPECT_DOUBLE_EQ(item(now, "db"), nowStock - 1);
    EXPECT_DOUBLE_EQ(item("ECSET50", "db"), ecset - 1);

    // A register in fault: nothing is renumbered while its sales cannot be fetched.
    qputenv("REGISTERSIM_STATUS", "7");
    // With the register in fault the download fails, so UploadPlu refuses to renumber.
    const PluUploadResult refused = UploadPlu(db(), settings, lib, micra);
    qunsetenv("REGISTERSIM_STATUS");
    EXPECT_FALSE(refused.uploaded);
    EXPECT_EQ(refused.download.status, 7);
    // AAA-UJ keeps the number from the previous successful upload.
    EXPECT_EQ(itemText("AAA-UJ", "sorszam"), "1");
}

TEST_F(RegisterSimulator, TwoRegistersAndAResetOneRepeatingReceiptNumbersLoseNothing)
{
    constexpr int kReceipts = 30;
    // PLU 0 for now; UploadPlu numbers them 1 to 3 in code order.
    for (const char *code : {"A1", "B1", "C1"}) addPluItem(QLatin1String(code), 0, 1000, 100, 50);   // numbered by the upload
    QTemporaryDir program2;
    const QString micra2 = EnsureMicraFolder(program2.path());
    LoadedRegisterLibrary lib;
    QString why;
    ASSERT_TRUE(lib.load(QStringLiteral(REGISTERSIM_LIBRARY), &why)) << qPrintable(why);
    ASSERT_TRUE(UploadPlu(db(), settings, lib, micra).uploaded);
    ASSERT_TRUE(UploadPlu(db(), settings, lib, micra2).uploaded);
    // Each Micra folder gets its own register identity, which keeps equal receipt numbers apart.
    ASSERT_NE(RegisterId(micra), RegisterId(micra2));

    // Both registers number their receipts 1, 2, 3…; the first sells PLU 1, the second PLU 2.
    SimulatorSales sales;
    ASSERT_TRUE(sales.ok());
    for (int r = 1; r <= kReceipts; ++r) {
        ASSERT_EQ(sales.sell(micra, 1, 1), 0);
        // close returns the receipt number, counting 1, 2, 3… on each register separately.
        ASSERT_EQ(sales.close(micra), r);
        ASSERT_EQ(sales.sell(micra2, 2, 1), 0);
        ASSERT_EQ(sales.close(micra2), r);
    }
    // The first workstation puts a new item on the list and uploads: A1 becomes PLU 2 there.
    addItem(QStringLiteral("A0"), 0, 100, QStringLiteral("N"), 100);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET arlistaba = 'I' WHERE cikkszam = 'A0'"));
    // The upload first books the 30 receipts sold as PLU 1, still on A1.
    EXPECT_EQ(UploadPlu(db(), settings, lib, micra).download.booking.documents.size(), kReceipts);
    EXPECT_EQ(DownloadSales(db(), settings, lib, micra2).booking.documents.size(), kReceipts);
    EXPECT_EQ(registerDocumentCount(db()), 2 * kReceipts);
    EXPECT_DOUBLE_EQ(item("A1", "db"), 1000 - kReceipts);
    // A1 and B1 each lose 30; A0, new and unsold, stays at its 0 stock.
    EXPECT_DOUBLE_EQ(item("B1", "db"), 1000 - kReceipts) << "the second register still sells by the list it was given";
    EXPECT_DOUBLE_EQ(item("A0", "db"), 0);

    // The second register is reset: receipt 1 again, once with new lines, once a twin of its old one.
    EXPECT_EQ(tool(micra2, {"reset"}), 0);
    // After the reset, receipt 1 sells PLU 3 ×2, other lines than the old receipt 1, so it is
    // booked (C1 1000 − 2); receipt 2 repeats the old receipt 2's PLU 2 ×1 and is held as
    // doubtful.
    ASSERT_EQ(sales.sell(micra2, 3, 2), 0);
    ASSERT_EQ(sales.close(micra2), 1);
    ASSERT_EQ(sales.sell(micra2, 2, 1), 0);
    ASSERT_EQ(sales.close(micra2), 2);
    const DownloadResult r = DownloadSales(db(), settings, lib, micra2);
    EXPECT_EQ(r.booking.documents.size(), 1);
    EXPECT_DOUBLE_EQ(item("C1", "db"), 998);
    EXPECT_EQ(r.booking.doubtful, QStringList{"0002/0001"});
    // The doubtful record is written to one kept file in the Micra folder whose name starts with
    // "Nem_konyvelt_".
    ASSERT_EQ(r.keptFiles.size(), 1);
    EXPECT_TRUE(r.keptFiles[0].startsWith(micra2 + QStringLiteral("/Nem_konyvelt_"))) << qPrintable(r.keptFiles[0]);
    const QByteArray kept = fileBytes(r.keptFiles[0]);
    EXPECT_EQ(ParseSalesFile(kept).size(), 1) << kept.constData();
    // The message gives the kept file's path in native separators and the held reference.
    EXPECT_TRUE(SetAsideMessage(r).contains(QDir::toNativeSeparators(r.keptFiles[0])));
    EXPECT_TRUE(SetAsideMessage(r).contains(QStringLiteral("0002/0001")));
    // The out file is removed even when part of it was set aside.
    EXPECT_FALSE(QFile::exists(QDir(micra2).filePath(QStringLiteral("RSaPoExN.out"))));
}

TEST(RegisterLibraryLoading, SaysWhyALibraryCannotServe)
{
    QTemporaryDir dir;
    LoadedRegisterLibrary lib;
    QString why;
    // An absent file and a file that is not a library give messages with different fixed openings.
    EXPECT_FALSE(lib.load(dir.filePath(QStringLiteral("libWinIP.so")), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("A pénztárgép könyvtára hiányzik: "))) << qPrintable(why);
    QFile junk(dir.filePath(QStringLiteral("junk.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_FALSE(lib.load(junk.fileName(), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("A pénztárgép könyvtára nem tölthető be: "))) << qPrintable(why);
    // The default path is libWinIP.so inside the given program folder.
    EXPECT_EQ(DefaultRegisterLibraryPath(QStringLiteral("/opt/bolt")), "/opt/bolt/libWinIP.so");
}
