// Item import from a delimited file: format, conversions, item rules, refusals, the log.
#include "../movements/PostingFixture.h"

#include "masterdata/ItemImport.h"

#include <QFile>

using namespace testsupport;
using masterdata::ImportColumn;

namespace {

// Adds helpers on top of PostingTest to write an import file into the test folder and to run
// ImportItemFile the way the import window does.
class ItemImport : public PostingTest {
protected:
    // Writes bytes to folder()/name and returns the path. A failed open is only flagged with
    // EXPECT, so the test goes on and fails later.
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("import.csv"))
    {
        const QString path = folder() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Reads the header as the window does and imports with every item column ticked.
    masterdata::ImportResult import(const QByteArray &bytes, bool utf8 = false, bool expectImported = true)
    {
        const QString path = write(bytes);
        masterdata::ImportOptions o;
        o.utf8 = utf8;
        masterdata::ImportResult r;
        // The columns come from ReadImportColumns with their default ticks. The return value must
        // match expectImported, which is true unless a test says otherwise.
        const bool ok = masterdata::ImportItemFile(db(), settings, path, masterdata::ReadImportColumns(path, utf8), o, r);
        EXPECT_EQ(ok, expectImported);
        return r;
    }
};

} // namespace

// Semicolon, vertical bar and TAB all split a field, and can be mixed in one line. Empty fields
// keep their places, a trailing separator adds a trailing empty field, and an empty line gives a
// single empty field rather than none.
TEST(ItemImportFormat, FieldsSplitAtEverySeparator)
{
    EXPECT_EQ(masterdata::SplitImportLine(QStringLiteral("a;b|c\td")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(masterdata::SplitImportLine(QStringLiteral("a;;b|")), (QStringList{"a", "", "b", ""}));
    EXPECT_EQ(masterdata::SplitImportLine(QStringLiteral("")), QStringList{""});
}

// A comma or a point works as the decimal sign. Spaces, even between digits, are dropped, so " 1
// 234,5 " gives 1234.5. A point used as a thousands sign next to a decimal comma ("1.234,5") is
// refused, and so are text, an empty field and "inf". The value is checked only when parsing
// succeeds.
TEST(ItemImportFormat, FloatsReadWithEitherDecimalSign)
{
    struct Case { const char *text; bool ok; double value; };
    for (const Case &c : {Case{"12,5", true, 12.5}, Case{"12.5", true, 12.5}, Case{" 1 234,5 ", true, 1234.5},
                          Case{"-3", true, -3}, Case{"1.234,5", false, 0}, Case{"abc", false, 0}, Case{"", false, 0},
                          Case{"inf", false, 0}}) {
        double v = 0;
        EXPECT_EQ(masterdata::ParseImportFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

// Names are trimmed and lower-cased. The empty third header field gives no column, so five fields
// make four columns. ar is not an item field and comes back unticked. field is the 1-based
// position in the line: kisker_ar is the fifth field, so 5, though it is the fourth column.
TEST_F(ItemImport, HeaderColumnsAreMatchedWithoutCaseAndForeignOnesAreUnticked)
{
    const QList<ImportColumn> cols = masterdata::ReadImportColumns(
        write(" Cikkszam ;CIKKSZAM_NEV;;ar|kisker_ar\r\nA1;Alma;;x;1\r\n"), false);
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].name, QStringLiteral("cikkszam"));
    EXPECT_TRUE(cols[0].ticked);
    EXPECT_EQ(cols[2].name, QStringLiteral("ar"));
    EXPECT_FALSE(cols[2].ticked);
    // An empty header field is left out of the list but the fields keep their places.
    EXPECT_EQ(cols[3].name, QStringLiteral("kisker_ar"));
    EXPECT_EQ(cols[3].field, 5);
}

TEST_F(ItemImport, UpdatesExistingItemsAndCreatesNewOnes)
{
    addItem(QStringLiteral("A1"), 4, 0, QStringLiteral("N"), 99);
    addItem(QStringLiteral("A2"), 0, 0, QStringLiteral("N"), 7);
    const masterdata::ImportResult r = import(
        "cikkszam;cikkszam_nev;kisker_ar;ar;kategoria;mert\r\n"
        "A1;Alma;12,5;1;;\r\n"          // comma
        "A2\t\t12.5|2||\n"               // TAB and |, empty name keeps it, point
        "N1;Narancs;;3;ALT;db\r"          // CR only; empty price: the new item's default
        "N2;  Dinnye  ;3;;ALT;db\n"       // trimmed
        "N3;Nincs mértékegység;;;ALT;\n"
        "N4;Dió;1;;ALT;kg");              // no line break at the end
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.created, 3);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(r.problems.contains(QStringLiteral("6. sor: új cikk, hiányzik: mert")));
    EXPECT_EQ(itemText(QStringLiteral("N4"), "mert"), QStringLiteral("kg"));
    EXPECT_EQ(itemText(QStringLiteral("A1"), "cikkszam_nev"), QStringLiteral("Alma"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "kisker_ar"), 12.5);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "db"), 4);   // not in the file
    EXPECT_EQ(itemText(QStringLiteral("A2"), "cikkszam_nev"), QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A2"), "kisker_ar"), 12.5);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N1"), "kisker_ar"), 0);
    EXPECT_EQ(itemText(QStringLiteral("N1"), "fiktiv"), QStringLiteral("N"));
    EXPECT_EQ(itemText(QStringLiteral("N1"), "arlistaba"), QStringLiteral("I"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N1"), "minkeszlet"), 1);
    EXPECT_EQ(itemText(QStringLiteral("N1"), "pgepnev"), QString());   // as the file leaves it
    EXPECT_EQ(itemText(QStringLiteral("N2"), "cikkszam_nev"), QStringLiteral("Dinnye"));
    EXPECT_TRUE(r.problems.contains(QStringLiteral("Nem cikktörzs mező, kimarad: ar")));

    // The same file again updates the same items and creates nothing.
    const masterdata::ImportResult again = import("cikkszam;cikkszam_nev\nA1;Alma\nN1;Narancs\n");
    EXPECT_EQ(again.updated, 2);
    EXPECT_EQ(again.created, 0);
}

TEST_F(ItemImport, BadValuesSkipTheirLineWithItsNumberAndTheRestIsImported)
{
    addItem(QStringLiteral("A1"), 0);
    const QByteArray longName(51, 'x');
    const masterdata::ImportResult r = import(
        "cikkszam;cikkszam_nev;kisker_ar;pgepafa;dat_ubesz;kategoria;mert\n"
        "A1;Alma;12;1;2024.03.15\n"
        "B1;Banán;12 Ft;;;ALT;db\n"
        "B2;" + longName + ";;;;ALT;db\n"
        "B3;Birs;;1,5;;ALT;db\n"
        "B4;Bab;;;15/03/2024;ALT;db\n"
        "0123456789ABCDEF;Túl hosszú kód;;;;ALT;db\n"
        ";Kód nélkül;;;;ALT;db\n"
        "\n"
        "B5;Be\x01tű;;;;ALT;db\n"
        "C1;Citrom;1;;2024-03-16;ALT;db\n");
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(r.skipped, 7);
    EXPECT_EQ(r.problems, (QStringList{"3. sor: a(z) kisker_ar mező nem szám: 12 Ft",
                                       "4. sor: a(z) cikkszam_nev mező értéke hosszabb 50 karakternél",
                                       "5. sor: a(z) pgepafa mező nem egész szám: 1,5",
                                       "6. sor: a(z) dat_ubesz mező nem dátum: 15/03/2024",
                                       "7. sor: a(z) cikkszam mező értéke hosszabb 15 karakternél",
                                       "8. sor: üres cikkszám",
                                       "10. sor: a(z) cikkszam_nev mező vezérlő karaktert tartalmaz"}));
    EXPECT_EQ(itemText(QStringLiteral("A1"), "dat_ubesz"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(itemText(QStringLiteral("C1"), "dat_ubesz"), QStringLiteral("2024-03-16"));
    // None of the B lines left an item behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam LIKE 'B%'")), 0);
}

// The same name, once as UTF-8 bytes read with utf8 set and once as Windows-1250 bytes read
// without it, must store the identical string.
TEST_F(ItemImport, TextInEitherCodePageKeepsTheHungarianLetters)
{
    const QString name = QStringLiteral("Őszibarack űrtök");
    import("cikkszam;kategoria;mert;cikkszam_nev\nU1;ALT;db;" + name.toUtf8() + "\n", true);
    EXPECT_EQ(itemText(QStringLiteral("U1"), "cikkszam_nev"), name);
    import(QByteArray("cikkszam;kategoria;mert;cikkszam_nev\nW1;ALT;db;") + QByteArray("\xD5szibarack \xFBrt\xF6k") + "\n", false);
    EXPECT_EQ(itemText(QStringLiteral("W1"), "cikkszam_nev"), name);
}

TEST_F(ItemImport, AFileThatIsNotTextInItsCodePageIsRefusedWhole)
{
    struct Case { const char *name; QByteArray bytes; bool utf8; const char *message; };
    const Case cases[] = {
        {"Latin-2 bytes read as UTF-8", QByteArray("cikkszam;kategoria;mert;cikkszam_nev\nA;ALT;db;ok\nB;ALT;db;\xD5sz\n"), true,
         "A file nem UTF-8 szöveg (3. sor)."},
        {"binary", QByteArray("cikkszam;kategoria;mert;cikkszam_nev\nA;ALT;db;ok\nB;\x00\x01\x02", 54), false,
         "A file nem Windows-1250 szöveg (3. sor)."},
        {"undefined Windows-1250 byte", QByteArray("cikkszam;kategoria;mert;cikkszam_nev\nA;ALT;db;ok\nB;\x81\n"), false,
         "A file nem Windows-1250 szöveg (3. sor)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.bytes);
        masterdata::ImportOptions o;
        o.utf8 = c.utf8;
        masterdata::ImportResult r;
        try {
            masterdata::ImportItemFile(db(), settings, path, masterdata::ReadImportColumns(path, c.utf8), o, r);
            ADD_FAILURE() << "imported";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam")), 0) << "line 2 must not stay imported";
    }
}

// Without a cikkszam column no line can be matched, so the import throws before writing anything.
TEST_F(ItemImport, WithoutAnItemCodeColumnNothingRuns)
{
    const QString path = write("nev;kisker_ar\nAlma;1\n");
    masterdata::ImportResult r;
    try {
        masterdata::ImportItemFile(db(), settings, path, masterdata::ReadImportColumns(path, false), {}, r);
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Érvénytelen sor"));
    }
}

// Unticked cikkszam is still used as the key, unticked kisker_ar is not written (it stays 5), and
// the ticked name is. In the second part the progress callback returns false on its third call:
// the import returns false and none of the 2000 X items remain.
TEST_F(ItemImport, UntickedColumnsAndCancellingImportNothing)
{
    addItem(QStringLiteral("A1"), 0, 0, QStringLiteral("N"), 5);
    const QString path = write("cikkszam;cikkszam_nev;kisker_ar\nA1;Alma;9\n");
    QList<ImportColumn> cols = masterdata::ReadImportColumns(path, false);
    cols[0].ticked = false;   // the key counts even unticked
    cols[2].ticked = false;
    masterdata::ImportResult r;
    ASSERT_TRUE(masterdata::ImportItemFile(db(), settings, path, cols, {}, r));
    EXPECT_EQ(itemText(QStringLiteral("A1"), "cikkszam_nev"), QStringLiteral("Alma"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "kisker_ar"), 5);

    QByteArray many("cikkszam;cikkszam_nev;kategoria;mert\n");
    for (int i = 0; i < 2000; ++i) many += "X" + QByteArray::number(i) + ";x;ALT;db\n";
    const QString big = write(many);
    int calls = 0;
    EXPECT_FALSE(masterdata::ImportItemFile(db(), settings, big, masterdata::ReadImportColumns(big, false), {}, r,
                                            [&](qint64, qint64) { return ++calls < 3; }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam LIKE 'X%'")), 0);
}

// Settings that affect the item editor are set here to show they change nothing. The file's prices
// are stored as they are, and an empty pgepnev leaves OLD's value. sorszam from the file is
// ignored: new items continue from OLD's 41 in file order, giving 42, 43 and 44.
TEST_F(ItemImport, RowsKeepTheFilesValuesAndNewOnesTakeTheAutomaticNumbers)
{
    // The item editor's save rules do not run for imported rows, whatever the settings say.
    settings.aregyezo = true;
    settings.autocikkszam = true;
    settings.autocikkszammaszk = QStringLiteral("00000");
    addItem(QStringLiteral("OLD"), 0);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET sorszam = 41, pgepnev = 'RÉGI' WHERE cikkszam = 'OLD'"));
    import("cikkszam;cikkszam_nev;nyilv_ar;kisker_ar;sorszam;kategoria;mert;pgepnev\n"
           "OLD;Régi;8;99;;;;\n"
           "N1;Új egy;3;99;;ALT;db;\n"
           "N2;Új kettő;;;100;ALT;db;KETTO\n"
           "N3;Új három;;;;ALT;db;\n", true);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("OLD"), "kisker_ar"), 99);
    EXPECT_EQ(itemText(QStringLiteral("OLD"), "pgepnev"), QStringLiteral("RÉGI"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N1"), "kisker_ar"), 99);
    EXPECT_EQ(itemText(QStringLiteral("N1"), "pgepnev"), QString());
    EXPECT_EQ(itemText(QStringLiteral("N2"), "pgepnev"), QStringLiteral("KETTO"));
    // The running number is the program's: the file's 100 is not taken.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("OLD"), "sorszam"), 41);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N1"), "sorszam"), 42);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N2"), "sorszam"), 43);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N3"), "sorszam"), 44);
}

// ReadImportColumns marks db, ujdb, sorszam and vkod as maintained and leaves them unticked.
// Ticking them all still writes none of them, and ujdb is logged. A1 keeps its values and gets no
// card row. Of the new items, N1 gets its db of 12.5 as an 'L' card row from 0 to 12.5 with a
// matching leltarkorr row. N2 (fiktiv I) gets db 5 with no card, and N3 gets 0. N4's "sok" skips
// its line, so 3 items are created.
TEST_F(ItemImport, StockAndTheProgramsOwnFieldsAreNeverImportedButANewItemGetsItsFirstStock)
{
    addItem(QStringLiteral("A1"), 4);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET ujdb = 6, vkod = 2, sorszam = 9 WHERE cikkszam = 'A1'"));
    const QString path = write("cikkszam;cikkszam_nev;db;ujdb;sorszam;vkod;kategoria;mert;fiktiv\n"
                               "A1;Alma;999;1;77;3;;;\n"
                               "N1;Narancs;12,5;1;77;3;ALT;db;N\n"
                               "N2;Szerviz;5;;;;ALT;db;I\n"
                               "N3;Dinnye;;;;;ALT;db;N\n"
                               "N4;Rossz;sok;;;;ALT;db;N\n");
    QList<ImportColumn> cols = masterdata::ReadImportColumns(path, false);
    for (const ImportColumn &c : cols) {
        const bool programs = QStringList{"db", "ujdb", "sorszam", "vkod"}.contains(c.name);
        EXPECT_EQ(c.maintained, programs) << c.name.toStdString();
        EXPECT_EQ(c.ticked, !programs) << c.name.toStdString();
    }
    for (ImportColumn &c : cols) c.ticked = true;   // not even a ticked one is written
    masterdata::ImportResult r;
    ASSERT_TRUE(masterdata::ImportItemFile(db(), settings, path, cols, {}, r));
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.created, 3);
    EXPECT_TRUE(r.problems.contains(QStringLiteral("A program tartja karban, nem importálható: ujdb")));
    EXPECT_TRUE(r.problems.contains(QStringLiteral("6. sor: a(z) db mező nem szám: sok")));

    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "db"), 4);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "ujdb"), 6);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "vkod"), 2);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("A1"), "sorszam"), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE cikkszam = 'A1'")), 0);

    // The new stocked item's stock is its first entry: the opening card row and its correction.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N1"), "db"), 12.5);
    EXPECT_EQ(itemText(QStringLiteral("N1"), "ujdb") + itemText(QStringLiteral("N1"), "vkod"), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE cikkszam = 'N1' AND prntip = 'L' "
                                   "AND nyito = 0 AND db = 12.5 AND zaro = 12.5")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM leltarkorr l JOIN cikkkarton k ON k.mozgas = l.mozgas AND k.prntip = 'L' "
                                   "WHERE l.cikkszam = 'N1' AND k.cikkszam = 'N1' AND l.db = 12.5")), 1);
    // A service keeps no card; no stock, no entry.
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N2"), "db"), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkkarton WHERE cikkszam IN ('N2', 'N3')")), 0);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("N3"), "db"), 0);
}

TEST_F(ItemImport, AnOverlongLineIsSkippedAndTheFileReadOn)
{
    QByteArray bytes("cikkszam;kategoria;mert;cikkszam_nev\nA;ALT;db;a\nB;ALT;db;");
    bytes += QByteArray(masterdata::kImportMaxLine + 10, 'b');
    bytes += "\r\nC;ALT;db;c";
    const masterdata::ImportResult r = import(bytes);
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(r.problems, QStringList{QStringLiteral("3. sor: a sor hosszabb %1 bájtnál").arg(masterdata::kImportMaxLine)});
}

// The log is the date as yyyy.MM.dd, a blank line, the two counts, a blank line, the heading,
// another blank line, then one "code;name" line for each new item, which is 9 lines here. Once a
// line was skipped, a blank line, the skipped count, a blank line and each problem follow those 9.
TEST_F(ItemImport, TheLogListsCountsAndNewItems)
{
    masterdata::ImportResult r;
    r.updated = 3;
    r.created = 2;
    r.newItems = {{QStringLiteral("N1"), QStringLiteral("Narancs")}, {QStringLiteral("N2"), QStringLiteral("Dinnye")}};
    EXPECT_EQ(masterdata::ImportLogLines(r, QDate(2024, 3, 15)),
              (QStringList{"2024.03.15", "", "Frissített sorok: 3", "Új sorok        : 2", "", "Új sorok", "", "N1;Narancs",
                           "N2;Dinnye"}));
    r.skipped = 1;
    r.problems = QStringList{QStringLiteral("4. sor: üres cikkszám")};
    EXPECT_EQ(masterdata::ImportLogLines(r, QDate(2024, 3, 15)).mid(9),
              (QStringList{"", "Kihagyott sorok : 1", "", "4. sor: üres cikkszám"}));
}
