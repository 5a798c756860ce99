// The item master: the OK checks in their order, the automatic code, the save rules of both item
// stores, soft delete, and the picture files kept inside Kepek.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "masterdata/ItemRules.h"
#include "masterdata/Items.h"
#include "movements/Posting.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace masterdata;

namespace {

// Fixture over the test database. settings and user are handed to the calls under test. user
// replays queued answers and records each message shown, so a test can read back the errors and
// questions in the order they appeared.
class Items : public testsupport::DbTest {
protected:
    TBeall settings;
    ScriptedInteraction user;

    // Inserts a cikkszam row with category 'ALT', unit 'db', minkeszlet 1, zero prices and fiktiv
    // 'N'. An empty sorszam QVariant binds as NULL, which the automatic-code cases use for rows
    // without a number.
    void addItem(const QString &code, const QString &name, const QString &torolve = QStringLiteral("N"), const QVariant &sorszam = {},
                 double db = 0)
    {
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                               "torolve, fiktiv, sorszam) VALUES (?, ?, 'ALT', 'db', 1, 0, 0, ?, ?, 'N', ?)"),
                {code, name, db, torolve, sorszam});
    }
    static ItemRecord complete()
    {
        ItemRecord r;
        r.cikkszam = QStringLiteral("UJ1");
        r.cikkszam_nev = QStringLiteral("Új cikk");
        r.kategoria = QStringLiteral("ALT");
        r.mert = QStringLiteral("db");
        return r;
    }
    // Reads one column of one item. The field name is spliced into the SQL text, so only fixed
    // column names from the tests may be passed. "<null>" is what the posting check in the
    // save-rules test compares against for a column that holds nothing.
    QString text(const QString &code, const char *field)
    {
        return SqlText(QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(QLatin1String(field)), QStringLiteral("<null>"), {code});
    }
    // Same lookup for numeric columns; -999 never matches an expected figure, so a missing row or
    // value fails the comparison.
    double number(const QString &code, const char *field)
    {
        return SqlFloat(QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(QLatin1String(field)), -999, {code});
    }
    // Count of all item rows, with -1 if the query yields nothing; tests compare it before and
    // after a confirm to see whether a row was inserted.
    int items() { return SqlInt(QStringLiteral("SELECT COUNT(*) FROM cikkszam"), -1); }
};

// Each case breaks the record in several ways at once; only the first check in the order speaks.
TEST_F(Items, OkChecksRunInTheirOrderAndTheFirstFailureStops)
{
    // A taken code with torolve 'I': the code check must still refuse it.
    addItem(QStringLiteral("REGI"), QStringLiteral("Régi név"), QStringLiteral("I"));
    // A live item whose code and name the duplicate-name question quotes.
    addItem(QStringLiteral("K1"), QStringLiteral("Kötőelem M6"));
    // Expected question text: it names the clashing item as code and name, with lines joined by
    // CRLF.
    const QString dup = QStringLiteral("Ilyen nevű cikk már van a rendszerben:\r\nK1 : Kötőelem M6\r\nFolytatod?");
    struct Case {
        const char *name;
        ItemState state;
        std::function<void(ItemRecord &)> change;
        QVariantList answers;
        QStringList errors;
        QStringList questions;
        ItemField focus;
        bool ok;
    };
    // The cases fix this order: blank or whitespace-only code, then empty name, then a code
    // already present in any row, then the duplicate-name question (compared without case,
    // accented letters included), then category, then unit, then the store itself. Edit skips the
    // name question, Browse returns true without checking anything, and a No to the question stops
    // with focus on the name.
    const QList<Case> cases{
        {"everything empty", ItemState::Insert, [](ItemRecord &r) { r = ItemRecord(); }, {},
         {"Cikkszám megadása kötelező"}, {}, ItemField::Code, false},
        {"blank code before empty name", ItemState::Insert, [](ItemRecord &r) { r.cikkszam = "  "; r.cikkszam_nev.clear(); }, {},
         {"Cikkszám megadása kötelező"}, {}, ItemField::Code, false},
        {"empty name before the code check", ItemState::Insert, [](ItemRecord &r) { r.cikkszam = "REGI"; r.cikkszam_nev.clear(); }, {},
         {"Megnevezés megadása kötelező"}, {}, ItemField::Name, false},
        {"code of a deleted item before category", ItemState::Insert, [](ItemRecord &r) { r.cikkszam = "REGI"; r.kategoria.clear(); }, {},
         {"Ez a cikkszám már használatban van: 'Régi név'"}, {}, ItemField::Code, false},
        {"same name in other case, No", ItemState::Insert, [](ItemRecord &r) { r.cikkszam_nev = "KÖTŐELEM m6"; r.kategoria.clear(); },
         {false}, {}, {dup}, ItemField::Name, false},
        {"same name, Yes, then category", ItemState::Insert, [](ItemRecord &r) { r.cikkszam_nev = "kötőelem M6"; r.kategoria.clear(); r.mert.clear(); },
         {true}, {"Kategória megadása kötelező"}, {dup}, ItemField::Category, false},
        {"unit last", ItemState::Insert, [](ItemRecord &r) { r.mert.clear(); }, {},
         {"Mértékegység megadása kötelező"}, {}, ItemField::Unit, false},
        {"editing never asks about names", ItemState::Edit, [](ItemRecord &r) { r.cikkszam = "K1"; r.cikkszam_nev = "Régi név"; r.kategoria.clear(); }, {},
         {"Kategória megadása kötelező"}, {}, ItemField::Category, false},
        {"browse closes at once", ItemState::Browse, [](ItemRecord &r) { r = ItemRecord(); }, {}, {}, {}, ItemField::None, true},
        {"store refusal keeps the window", ItemState::Insert, [](ItemRecord &r) { r.termekszam = QString(16, 'X'); }, {},
         {"Hiányos, vagy hibás adatmegadás\r\nHibás adat: termekszam: legfeljebb 15 karakter\r\n(CHECK constraint failed: termekszam: legfeljebb 15 karakter)"}, {}, ItemField::None, false},
        {"same name, Yes, stored", ItemState::Insert, [](ItemRecord &r) { r.cikkszam_nev = "kötőelem m6"; }, {true},
         {}, {dup}, ItemField::None, true},
    };
    // Each case starts from complete(), which passes every check, so only the case's change
    // decides the outcome.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from the previous case are dropped, and answers are queued in the order the
        // questions will be asked.
        user.shown.clear();
        for (const QVariant &a : c.answers) user.answers.enqueue(a);
        ItemRecord r = complete();
        c.change(r);
        const int before = items();
        // Focus starts at Code, so the cases expecting None show that a success or a store refusal
        // sets it to None.
        ItemField focus = ItemField::Code;
        EXPECT_EQ(ConfirmItem(db(), settings, c.state, r, &focus), c.ok);
        EXPECT_EQ(user.texts("error"), c.errors);
        EXPECT_EQ(user.texts("question"), c.questions);
        EXPECT_EQ(focus, c.focus);
        // Only a successful Insert adds a row; an Edit rewrites an existing one and Browse leaves
        // the count alone.
        EXPECT_EQ(items(), before + (c.ok && c.state == ItemState::Insert ? 1 : 0));
        // Every queued answer must be consumed, so a question asked fewer times than expected
        // fails the case.
        EXPECT_TRUE(user.answers.isEmpty());
        // Removes the row a successful insert left, so the next case's UJ1 does not trip the code
        // check.
        db().exec(QStringLiteral("DELETE FROM cikkszam WHERE cikkszam = 'UJ1'"));
    }
}

TEST_F(Items, EditingStoresTheEditorsFieldsAndLeavesStockAndCodeAlone)
{
    // A1 gets sorszam 7 and stock 5.
    addItem(QStringLiteral("A1"), QStringLiteral("Alma"), QStringLiteral("N"), 7, 5);
    ItemRecord r;
    ASSERT_TRUE(ReadItem(db(), QStringLiteral("A1"), r));
    EXPECT_EQ(r.sorszam.toInt(), 7);
    // Posting moves the stock while the editor is open.
    ExecSql(QStringLiteral("UPDATE cikkszam SET db = db + 3, ubeszar = 120 WHERE cikkszam = 'A1'"));
    r.cikkszam_nev = QStringLiteral("Alma jonatán");
    // Only editor-owned fields such as the name and polc are written. The db and ubeszar typed
    // here are discarded, so stock ends at 5 + 3 = 8 and ubeszar keeps the 120 from the concurrent
    // update.
    r.db = 999;
    r.ubeszar = 1;
    r.polc = QStringLiteral("p1");
    ASSERT_TRUE(ConfirmItem(db(), settings, ItemState::Edit, r));
    EXPECT_EQ(text("A1", "cikkszam_nev"), "Alma jonatán");
    EXPECT_EQ(text("A1", "polc"), "p1");
    EXPECT_DOUBLE_EQ(number("A1", "db"), 8);
    EXPECT_DOUBLE_EQ(number("A1", "ubeszar"), 120);

    // The stock of a brand-new item is its first entry: no document, an opening card row from 0.
    ItemRecord n = complete();
    // An inserted item takes its db from the record, unlike an edit.
    n.db = 12.5;
    ASSERT_TRUE(ConfirmItem(db(), settings, ItemState::Insert, n));
    EXPECT_DOUBLE_EQ(number("UJ1", "db"), 12.5);
    // No mozgas document is created for the opening stock.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM mozgas"), -1), 0);
    EXPECT_EQ(SqlText(QStringLiteral("SELECT prntip FROM cikkkarton WHERE cikkszam = 'UJ1'"), {}), QStringLiteral("L"));
    // Packs three columns into one number: nyito 0, db 12.5 × 100 = 1250, zaro 12.5 × 10000 =
    // 125000. The card row must therefore open at 0 and close at 12.5.
    EXPECT_DOUBLE_EQ(SqlFloat(QStringLiteral("SELECT nyito + 100 * db + 10000 * zaro FROM cikkkarton WHERE cikkszam = 'UJ1'"), -1),
                     0 + 1250 + 125000);
    // The opening entry is also recorded in leltarkorr with that megjegyzes.
    EXPECT_EQ(SqlText(QStringLiteral("SELECT megjegyzes FROM leltarkorr WHERE cikkszam = 'UJ1'"), {}), QStringLiteral("Nyitókészlet"));
}

TEST_F(Items, NewItemDefaultsAndTheAutomaticCode)
{
    struct Case {
        const char *name;
        bool autocode;
        QString mask;
        QList<QPair<int, QString>> existing; // sorszam, torolve
        QVariant sorszam;
        QString code;
    };
    // The expected code is the next sorszam formatted through the mask. The largest existing 17
    // plus 1 gives 18, and "0000" pads it to "0018". Rows with torolve 'I' count, NULL numbers
    // count as none, literal characters pass through, '#' drops leading zeros, and an empty mask
    // gives the plain number. With the switch off, sorszam stays unset and the code stays empty.
    const QList<Case> cases{
        {"largest number on a deleted item", true, "0000", {{5, "N"}, {17, "I"}}, 18, "0018"},
        {"empty table", true, "00000", {}, 1, "00001"},
        {"rows without a number", true, "000", {{0, "N"}}, 1, "001"},
        {"literal characters", true, "K-0000", {{42, "N"}}, 43, "K-0043"},
        {"optional digits", true, "#####", {{8, "N"}}, 9, "9"},
        {"no picture", true, "", {{99, "N"}}, 100, "100"},
        {"switched off", false, "0000", {{17, "N"}}, QVariant(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, so only its own rows set the maximum.
        ExecSql(QStringLiteral("DELETE FROM cikkszam"));
        int i = 0;
        for (const auto &[nr, torolve] : c.existing)
            addItem(QStringLiteral("E%1").arg(++i), QStringLiteral("x"), torolve, nr ? QVariant(nr) : QVariant());
        settings.autocikkszam = c.autocode;
        settings.autocikkszammaszk = c.mask;
        ItemRecord r;
        // Values set beforehand are overwritten. Whatever the record held, the defaults become
        // minkeszlet 1, kisker_ar 0, fiktiv 'N', arlistaba 'I' and torolve 'N'.
        r.minkeszlet = 5;
        r.fiktiv = QStringLiteral("I");
        r.arlistaba = QStringLiteral("N");
        r.kisker_ar = 3;
        SetNewItemDefaults(db(), settings, r);
        EXPECT_EQ(r.sorszam, c.sorszam);
        EXPECT_EQ(r.cikkszam, c.code);
        EXPECT_EQ(r.minkeszlet, 1);
        EXPECT_EQ(r.kisker_ar, 0);
        EXPECT_EQ(r.fiktiv, "N");
        EXPECT_EQ(r.arlistaba, "I");
        EXPECT_EQ(r.torolve, "N");
        // Nothing is reserved: starting again gives the same number.
        ItemRecord again;
        SetNewItemDefaults(db(), settings, again);
        EXPECT_EQ(again.cikkszam, c.code);
    }
}

TEST_F(Items, SaveRulesOfTheItemTableAndOfPosting)
{
    const QString longName = QStringLiteral("Tükörfúrógép ütvefúró 750W");
    struct Case {
        const char *name;
        bool aregyezo;
        QString nev, pgepnev;
        double nyilv, kisker;
        QString wantPgepnev;
        double wantKisker;
    };
    // In the first case, the short name is the upper-cased name cut to 18 characters, and with
    // aregyezo on, kisker_ar takes nyilv_ar (150 becomes 100). Without aregyezo the 150 is kept. A
    // typed short name survives, and only the price rule applies to it.
    const QList<Case> cases{
        {"both rules", true, longName, "", 100, 150, "TÜKÖRFÚRÓGÉP ÜTVEF", 100},
        {"short name copied whole", false, "alma", "", 100, 150, "ALMA", 150},
        {"typed short name kept", true, longName, "FURO", 80, 0, "FURO", 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.aregyezo = c.aregyezo;
        ItemRecord r = complete();
        r.cikkszam_nev = c.nev;
        r.pgepnev = c.pgepnev;
        r.nyilv_ar = c.nyilv;
        r.kisker_ar = c.kisker;
        SaveItem(db(), settings, r, true);
        EXPECT_EQ(text("UJ1", "pgepnev"), c.wantPgepnev);
        EXPECT_DOUBLE_EQ(number("UJ1", "kisker_ar"), c.wantKisker);
        // The same rules on an edit.
        r.pgepnev.clear();
        r.nyilv_ar = 7;
        r.kisker_ar = 9;
        SaveItem(db(), settings, r, false);
        EXPECT_EQ(text("UJ1", "pgepnev"), ShortNameFromName(c.nev));
        EXPECT_DOUBLE_EQ(number("UJ1", "kisker_ar"), c.aregyezo ? 7 : 9);
        ExecSql(QStringLiteral("DELETE FROM cikkszam"));
    }

    // Posting's item store applies the price rule only: an empty short name stays empty.
    settings.aregyezo = true;
    // A live item with stock 10 and no pgepnev.
    addItem(QStringLiteral("P1"), QStringLiteral("Posted"), QStringLiteral("N"), {}, 10);
    ExecSql(QStringLiteral("UPDATE cikkszam SET nyilv_ar = 30, kisker_ar = 99 WHERE cikkszam = 'P1'"));
    // A document header of kind 'S' with one line for P1; posting it makes the posting code write
    // the item row.
    QSqlQuery q = store::run(QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, konyvelve, storno, cassaba, ar) "
                                            "VALUES ('S', 0, '2024-03-15', 'N', 'N', 'N', 0)"));
    const int doc = q.lastInsertId().toInt();
    ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar) VALUES (?, 1, 'P1', 1, 50, 0, 0)"), {doc});
    movements::PostDocument(db(), settings, QStringLiteral("S"), doc, false);
    // aregyezo copies nyilv_ar 30 over kisker_ar 99, while pgepnev stays NULL, unlike after
    // SaveItem.
    EXPECT_DOUBLE_EQ(number("P1", "kisker_ar"), 30);
    EXPECT_EQ(text("P1", "pgepnev"), "<null>");
}

TEST_F(Items, SoftDeleteKeepsStockAndCodeAndRunsTheRules)
{
    settings.aregyezo = true;
    // D1 gets sorszam 3 and stock 4.
    addItem(QStringLiteral("D1"), QStringLiteral("Delete me"), QStringLiteral("N"), 3, 4);
    ExecSql(QStringLiteral("UPDATE cikkszam SET nyilv_ar = 10, kisker_ar = 12 WHERE cikkszam = 'D1'"));
    // Returns true for an existing code and false for a code with no row.
    EXPECT_TRUE(SoftDeleteItem(db(), settings, QStringLiteral("D1")));
    EXPECT_FALSE(SoftDeleteItem(db(), settings, QStringLiteral("NINCS")));
    EXPECT_EQ(text("D1", "torolve"), "I");
    // Stock stays 4. The save rules still run, so kisker_ar takes nyilv_ar 10 and pgepnev becomes
    // the upper-cased name.
    EXPECT_DOUBLE_EQ(number("D1", "db"), 4);
    EXPECT_DOUBLE_EQ(number("D1", "kisker_ar"), 10);
    EXPECT_EQ(text("D1", "pgepnev"), "DELETE ME");
    // Its code stays taken.
    ItemRecord r = complete();
    r.cikkszam = QStringLiteral("D1");
    // An insert with D1 fails at the code check, quoting the name of the row with torolve 'I'.
    EXPECT_FALSE(ConfirmItem(db(), settings, ItemState::Insert, r));
    EXPECT_EQ(user.texts("error"), QStringList{"Ez a cikkszám már használatban van: 'Delete me'"});
}

TEST_F(Items, SupplierTextAndDropDownSuggestions)
{
    ExecSql(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, vevo, torolve) VALUES (7, 'Szállító Kft', 'N', 'N')"));
    EXPECT_EQ(SupplierName(db(), 7), "Szállító Kft");
    // An unset or unknown supplier id gives the same placeholder text.
    EXPECT_EQ(SupplierName(db(), QVariant()), "<nincs megadva>");
    EXPECT_EQ(SupplierName(db(), 8), "<nincs megadva>");
    addItem(QStringLiteral("A"), QStringLiteral("a"));
    addItem(QStringLiteral("B"), QStringLiteral("b"));
    ExecSql(QStringLiteral("UPDATE cikkszam SET polc = CASE cikkszam WHEN 'A' THEN 'p2' ELSE 'p1' END"));
    // Shelves come back once each, sorted.
    EXPECT_EQ(DistinctShelves(db()), (QStringList{"p1", "p2"}));
    EXPECT_TRUE(CodeTableValues(db(), QStringLiteral("mert")).contains("db"));
    // A table name carrying extra SQL yields an empty list.
    EXPECT_TRUE(CodeTableValues(db(), QStringLiteral("cikkszam; DROP TABLE x")).isEmpty());
}

TEST(ItemPictures, PathsNeverLeaveKepek)
{
    QTemporaryDir dir;
    const QString work = dir.path();
    const QString kepek = work + QStringLiteral("/Kepek");
    // Kepek does not exist yet, so storing must create it.
    EXPECT_FALSE(QFileInfo::exists(kepek));
    // A file beside Kepek whose content must survive everything below.
    QFile outside(work + QStringLiteral("/titok.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("outside");
    outside.close();
    QFile src(work + QStringLiteral("/forras.jpg"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write("picture");
    src.close();

    // Codes containing "..", ".", slashes, an encoded slash, backslashes, characters some file
    // systems reserve, accented letters and control characters. Each must map to a .jpg directly
    // inside Kepek, and no two codes may share a path.
    const QStringList codes{"ALMA", "../titok", "..", ".", "A/B", "A%2FB", "a\\..\\b", "x:y*z?", "ÁRVÍZ", "tab\tnl\n"};
    QSet<QString> paths;
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const QString path = ItemPicturePath(work, code);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(kepek).absoluteFilePath());
        EXPECT_TRUE(path.endsWith(".jpg"));
        paths.insert(path);
        // A full cycle per code: absent, stored, present, deleted, absent.
        EXPECT_FALSE(ItemPictureExists(work, code));
        ASSERT_TRUE(StoreItemPicture(work, code, src.fileName()));
        EXPECT_TRUE(ItemPictureExists(work, code));
        EXPECT_TRUE(DeleteItemPicture(work, code));
        EXPECT_FALSE(ItemPictureExists(work, code));
    }
    EXPECT_EQ(paths.size(), codes.size());
    // An empty code has no path, and storing under it fails.
    EXPECT_EQ(ItemPicturePath(work, QString()), QString());
    EXPECT_FALSE(StoreItemPicture(work, QString(), src.fileName()));
    // A plain code keeps its spelling in the file name.
    EXPECT_EQ(ItemPicturePath(work, "ALMA"), kepek + "/ALMA.jpg");

    // A link planted in Kepek is neither read nor followed: storing replaces the link itself.
    ASSERT_TRUE(QFile::link(outside.fileName(), kepek + "/LINK.jpg"));
    // A symbolic link is not reported as a picture and cannot be deleted through the item calls.
    EXPECT_FALSE(ItemPictureExists(work, "LINK"));
    EXPECT_FALSE(DeleteItemPicture(work, "LINK"));
    // Storing replaces the link with a regular file, so the file outside Kepek is not overwritten.
    ASSERT_TRUE(StoreItemPicture(work, "LINK", src.fileName()));
    EXPECT_TRUE(ItemPictureExists(work, "LINK"));

    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), "outside");
    // Every picture from the loop was deleted and the link was replaced, so only LINK.jpg is left.
    EXPECT_EQ(QDir(kepek).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"LINK.jpg"});

    // Overwriting an existing picture; a missing source leaves the old one.
    QFile other(work + QStringLiteral("/masik.jpg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("other");
    other.close();
    ASSERT_TRUE(StoreItemPicture(work, "LINK", other.fileName()));
    // A missing source returns false and leaves the stored picture as it was.
    EXPECT_FALSE(StoreItemPicture(work, "LINK", work + "/nincs.jpg"));
    QFile stored(kepek + "/LINK.jpg");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "other");
}

TEST(ItemPictures, ScaledAndCentredInThePanel)
{
    // The picture is scaled to fit the panel, keeping its proportions, never enlarged, and
    // centred. For example, 320x160 in 160x160 scales by 0.5 to 160x80 with top offset (160-80)/2
    // = 40, and 50x400 scales by 0.4 to 20x160 at left offset 70. In 133x75, 200x100 scales by
    // 0.665 to a height of 66.5, rounded to 67, with offset (75-67)/2 = 4. An empty picture gives
    // an empty rectangle.
    const struct {
        QSize panel, picture;
        QRect want;
    } cases[] = {
        {{160, 160}, {100, 50}, {30, 55, 100, 50}},    // smaller both ways: own size
        {{160, 160}, {320, 160}, {0, 40, 160, 80}},
        {{160, 160}, {160, 100}, {0, 30, 160, 100}},   // as wide as the panel: scaled by 1
        {{160, 160}, {50, 400}, {70, 0, 20, 160}},
        {{133, 75}, {200, 100}, {0, 4, 133, 67}},      // 66.5 rounds up, the offset is truncated
        {{133, 75}, {0, 0}, {}},
    };
    for (const auto &c : cases) EXPECT_EQ(PictureRect(c.panel, c.picture), c.want);
}

} // namespace
