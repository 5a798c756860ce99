// The created database against the documented table layouts: every table, field and text width.
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/Sql.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using testsupport::DbTest;

namespace {

// table → "field:width" (0 = not text). Written out independently of data/schema.txt.
const std::map<QString, QStringList> kExpected = {
    {"cikkszam", {"cikkszam:15", "cikkszam_nev:50", "kategoria:10", "szarmazas:10", "mert:7", "megjegyzes:255",
                  "minkeszlet:0", "kisker_ar:0", "nyilv_ar:0", "db:0", "fiktiv:1", "torolve:1", "ugyfel:0",
                  "termekszam:15", "hiperlink:100", "arlistaba:1", "polc:15", "ujdb:0", "ujcikkszam:15", "ubeszar:0",
                  "dat_ubesz:0", "sorszam:0", "pgepnev:18", "pgepafa:0", "pgepgyujto:0", "vkod:0"}},
    {"ugyfel", {"ugyfel:0", "ugyfel_nev:50", "kapcsolat:30", "telefon:25", "fax:25", "mobil:25", "cim_irsz:5",
                "cim_varos:25", "cim_cim:50", "vevo:1", "torolve:1", "emil:75"}},
    {"mozgas", {"mozgas:0", "mozgaz:0", "prntip:1", "ugyfel:0", "ugyfel_nev:50", "datum:0", "megjegyzes:255",
                "kisker_ar:0", "nyilv_ar:0", "ar:0", "mozgas1:0", "szallhat:0", "dat_teljesult:0", "dat_fizhat:0",
                "bizonylat:25", "konyvelve:1", "storno:1", "teljesult:1", "cassaba:1", "pld:0", "mozgazstr:10"}},
    {"mozgas_sorok", {"mozgas:0", "sor:0", "cikkszam:15", "db:0", "ar:0", "kisker_ar:0", "nyilv_ar:0", "vkod:0",
                      "megjegyzes:100", "gari:255"}},
    {"cikkkarton", {"id:0", "cikkszam:15", "mozgas:0", "sor:0", "mozgaz:0", "prntip:1", "ugyfel:0", "nyito:0",
                    "db:0", "zaro:0", "torol:1", "ar:0", "datum:0", "megjegyzes:100"}},
    {"prntip", {"prntip:1", "prntip_nev:25", "tipus:0", "szorzo:0", "cszorzo:0", "cassatip:1"}},
    {"cassa", {"cassa:0", "datum:0", "cassatip:1", "osszeg:0", "penzvan:0", "id:0", "mozgas:0", "mozgaz:0", "prntip:1"}},
    {"cassatip", {"cassatip:1", "cassatip_nev:25", "szorzo:0"}},
    {"kategoria", {"kategoria:10", "kategoria_nev:30", "orabertip:0", "normaora:0"}},
    {"szarmazas", {"szarmazas:10", "szarmazas_nev:30"}},
    {"mert", {"mert:7"}},
    {"irsz", {"Id:0", "irsz:5", "varos:25"}},
    {"tulajdonos", {"tulajdonos:50", "telefon:25", "mobil:25", "fax:25", "irsz:5", "varos:25", "cim:50",
                    "adoszam:11", "bankszamlaszam:24", "vallig:30", "ugyvez:30", "kozadoszam:30", "tirsz:5",
                    "tvaros:25", "tcim:50"}},
    {"beallit", {"az:0", "alapvaros:25", "alapszallhat:0", "szlamegjegyzes:255", "raktardb:0", "alapafa0:0",
                 "alapafa1:0", "alapafa2:0", "alapfiztip:0", "formatdb:15", "formatft:15", "keszletmodosit:1",
                 "teljeskep:1", "szlabetu:2", "garimegjegyzes:255", "vangari:1", "vanformini:1", "vanqrini:1",
                 "lehetnegativ:1", "szlapld:0", "cikkcikkszam:0", "nettoalap:1", "egyeni:1", "szinez:1",
                 "formatszla:1", "aregyezo:1", "utolsoar:1", "ugysz:0", "formatgysz:15", "vat:3", "vanbelep:1",
                 "gyorsugyfel:0", "szallevvanar:1", "usemapi:1", "arnemkell:1", "szallpld:0", "kellkassza:1",
                 "datmodosit:1", "vanpenztargep:1", "sendername:50", "senderemil:75", "szallmegj:255", "m1:15",
                 "m2:15", "m3:15", "m4:15", "m5:15", "autocikkszam:1", "autocikkszammaszk:15"}},
    // The password column holds a salted hash, hence wider than the 15 characters of a password.
    {"felhasznalo", {"felhasznalo:15", "jelszo:128", "iras:1", "olvasas:1", "rendszergazda:1", "nyomtathat:1",
                     "cikkszerkeszt:1"}},
    {"naplo", {"naplo:0", "felhasznalo:50", "datum:0", "sikeres:1"}},
    {"mail", {"mail:0", "host:50", "pwd:50", "port:0", "username:50", "Emil:50"}},
    {"leltarkorr", {"sorszam:0", "mozgas:0", "cikkszam:15", "datum:0", "db:0", "megjegyzes:0", "gysz:25"}},
    {"cikkment", {"datum:10", "cikkszam:15", "cikkszam_nev:50", "kategoria:10", "mert:7", "kisker_ar:0",
                  "nyilv_ar:0", "db:0"}},
    {"fifo", {"fifo:0", "cikkszam:15", "ar:0", "db:0", "osszdb:0"}},
    {"fifotmp", {"fifotmp:0", "mozgas:0", "mozgaz:0", "sor:0", "cikkszam:15", "db:0", "ar:0", "osszdb:0"}},
    {"tmp_nyereseg", {"idoszak:6", "netto:0", "brutto:0"}},
    {"cikkcsere", {"cikk1:15", "cikk2:15"}},
    {"vkod", {"cikkszam:15"}},
    {"pgepnyugta", {"kulcs:40", "fajl:40", "mozgas:0"}},
    {"pgepplu", {"pgep:36", "plu:0", "cikkszam:15"}},
};

} // namespace

// The fixture comes from DbTest, whose db(), folder() and reopen() the tests below use for the
// connection, the data folder and a fresh open.
class SchemaTest : public DbTest {};

// The check runs both ways. After the bookkeeping tables are removed, the table count must equal
// kExpected's, and every expected table must be found. Each table must have exactly as many
// columns as listed, so an unlisted or missing column also fails.
TEST_F(SchemaTest, EveryTableFieldAndWidthExists)
{
    QStringList tables = db().tables();
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    tables.removeAll(QStringLiteral("mirabox_verzio")); // the layout version on a server
    // The search index's tables and the two names above are not in kExpected, so leaving them in
    // would break the count.
    tables.removeIf(store::isSearchIndexTable);           // the search index's own tables
    EXPECT_EQ(tables.size(), int(kExpected.size()));
    for (const auto &[table, fields] : kExpected) {
        SCOPED_TRACE(table.toStdString());
        const QSqlRecord rec = db().record(table);
        // ASSERT returns from the whole test body, so a missing table stops the checks of all the
        // later tables too.
        ASSERT_FALSE(rec.isEmpty());
        EXPECT_EQ(rec.count(), fields.size());
        for (const QString &fw : fields) {
            // "cikkszam_nev:50" gives the name "cikkszam_nev" here and the width 50 on the next
            // line. section(u':', 1) takes everything after the first colon.
            const QString name = fw.section(u':', 0, 0);
            const int width = fw.section(u':', 1).toInt();
            SCOPED_TRACE(name.toStdString());
            EXPECT_GE(rec.indexOf(name), 0);
            // Width 0 marks a non-text field, so only its existence is checked.
            if (width == 0) continue;
            // One character more than the width is refused; exactly the width is stored.
            const store::TableDef *t = store::tableDef(table);
            ASSERT_NE(t, nullptr);
            const store::FieldDef *f = t->field(name);
            ASSERT_NE(f, nullptr);
            // The width comes from the program's own table definition, so this compares that
            // definition with the list above. OverLongTextIsRefusedWithANamedReason checks that
            // the engine enforces it.
            EXPECT_EQ(f->width, width);
        }
    }
}

TEST_F(SchemaTest, OverLongTextIsRefusedWithANamedReason)
{
    // ok is 15 characters, the cikkszam width. With 'B' appended it becomes 16, one past the
    // limit.
    const QString ok(15, u'A');
    // Exactly 7 characters, the full mert width, must be accepted.
    EXPECT_NO_THROW(ExecSql("INSERT INTO mert (mert) VALUES (?)", {QString(7, u'x')}));
    try {
        ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db) "
                "VALUES (?, 'n', 'ALT', 'db', 0, 0, 0, 0)",
                {ok + u'B'});
        // This is reached only if the over-long insert succeeded. FAIL() ends the test.
        FAIL() << "over-long code stored";
    } catch (const DbError &e) {
        // The refusal must name the field and its limit, not just report a failed check.
        EXPECT_TRUE(e.message().contains("cikkszam: legfeljebb 15 karakter")) << e.message().toStdString();
    }
    // Accented letters count as one character each, as in the single-byte code page.
    EXPECT_NO_THROW(ExecSql("INSERT INTO mert (mert) VALUES (?)", {QStringLiteral("őűéáíóü")}));
    // The refused insert must leave no row behind.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM cikkszam", -1), 0);
}

TEST_F(SchemaTest, RequiredItemFieldsAreRefusedWhenEmpty)
{
    // An empty name is refused even though every other required value is given.
    EXPECT_THROW(ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db) "
                         "VALUES ('A1', '', 'ALT', 'db', 0, 0, 0, 0)"),
                 DbError);
    // Leaving out the stock and price columns is refused as well.
    EXPECT_THROW(ExecSql("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert) VALUES ('A1', 'x', 'ALT', 'db')"),
                 DbError);
}

TEST_F(SchemaTest, SeedRowsAreConsistent)
{
    // Stock signs as the reports use them, and every type's cash box type exists.
    struct { const char *type; int szorzo; } signs[] = {{"B", 1}, {"V", 1}, {"S", -1}, {"E", -1}, {"J", -1}};
    // B and V must carry +1, and S, E and J −1. The default 99 makes a missing type row fail
    // visibly instead of matching.
    for (auto s : signs)
        EXPECT_EQ(SqlInt("SELECT szorzo FROM prntip WHERE prntip=?", 99, {QString::fromLatin1(s.type)}), s.szorzo) << s.type;
    // The LEFT JOIN keeps prntip rows without a matching cassatip, and IS NULL counts only those,
    // so the result must be 0.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM prntip p LEFT JOIN cassatip c ON p.cassatip=c.cassatip WHERE c.cassatip IS NULL", -1), 0);
    // The settings and owner tables must each hold exactly one row.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM beallit", 0), 1);
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM tulajdonos", 0), 1);
    EXPECT_EQ(SqlText("SELECT vanbelep FROM beallit", ""), "N");
    EXPECT_GT(SqlInt("SELECT COUNT(*) FROM irsz", 0), 20);
    const QString hash = SqlText("SELECT jelszo FROM felhasznalo WHERE felhasznalo='rendszergazda'", "");
    // "$argon2id$" is the standard prefix of an Argon2id hash string, so a stored plain password
    // would fail here.
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << "the administrator's password is stored as a hash";
}

// Once the only row is deleted, an engine that reused the highest free key would hand out the
// first value again. The test requires a larger one.
TEST_F(SchemaTest, AutoincrementIsNeverReused)
{
    ExecSql("INSERT INTO mozgas (prntip, mozgaz) VALUES ('B', 0)");
    const int first = SqlInt("SELECT MAX(mozgas) FROM mozgas", 0);
    ExecSql("DELETE FROM mozgas");
    ExecSql("INSERT INTO mozgas (prntip, mozgaz) VALUES ('B', 0)");
    EXPECT_GT(SqlInt("SELECT MAX(mozgas) FROM mozgas", 0), first);
}

// Another program (here the engine's own shell, a separate process) reads the row from the files
// as soon as the call returns: nothing stays in this process's memory.
TEST_F(SchemaTest, StoredRowIsInTheFilesForAnotherProcess)
{
    // The shell reads a local file, which a server database does not have.
    SKIP_ON_SERVER();
    ExecSql("INSERT INTO mert (mert) VALUES ('raklap')");
    QProcess shell;
    // The sqlite3 shell gets the database file and one query as arguments and prints the result to
    // standard output.
    shell.start(QStringLiteral("sqlite3"), {store::databaseFile(folder()), QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert='raklap'")});
    // The call waits at most 10 seconds. A shell that cannot be started also returns false here.
    ASSERT_TRUE(shell.waitForFinished(10000)) << "sqlite3 did not run";
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // trimmed() removes the shell's trailing line break before the comparison.
    EXPECT_EQ(shell.readAllStandardOutput().trimmed(), QByteArray("1"));
}

TEST_F(SchemaTest, ControlCharactersAreRefusedAndMemosKeepLineBreaks)
{
    const QString insertItem = QStringLiteral(
        "INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db) "
        "VALUES (?, ?, 'ALT', 'db', 0, 0, 0, 0)");
    // The cikkszam_nev value after the NUL is far over its 50-character width, yet the expected
    // message on SQLite begins with the control-character reason. So that reason must be reported
    // even when the value is also too long. The 1 MB code checks the same for the key field.
    struct Case { const char *what; QString code; QString name; const char *field; } refused[] = {
        {"NUL hiding a long tail", QStringLiteral("A1"), QStringLiteral("A") + QChar(0) + QString(32767, u'x'), "cikkszam_nev"},
        {"1 MB code behind a NUL", QStringLiteral("B") + QChar(0) + QString(1 << 20, u'y'), QStringLiteral("n"), "cikkszam"},
        {"tab in a name", QStringLiteral("A2"), QStringLiteral("a\tb"), "cikkszam_nev"},
        {"line break in a name", QStringLiteral("A3"), QStringLiteral("a\nb"), "cikkszam_nev"},
        {"escape in a code", QStringLiteral("A\x1b"), QStringLiteral("n"), "cikkszam"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        try {
            ExecSql(insertItem, {c.code, c.name});
            // ADD_FAILURE records the failure but lets the loop go on to the remaining cases.
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            // The server refuses a NUL before it knows the field.
            const bool nul = c.code.contains(QChar(0)) || c.name.contains(QChar(0));
            // A server refusal of a NUL is only checked for the reason. Every other refusal must
            // begin with the field name, as "cikkszam_nev: …".
            if (testsupport::onServer() && nul)
                EXPECT_TRUE(e.message().contains(QStringLiteral("vezérlő karakter nem megengedett"))) << e.message().toStdString();
            else
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("%1: vezérlő karakter nem megengedett").arg(QLatin1String(c.field))))
                    << e.message().left(200).toStdString();
        }
    }
    // None of the refused rows may have been stored.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM cikkszam", -1), 0);

    ExecSql(insertItem, {QStringLiteral("A4"), QStringLiteral("jó név")});
    // An update is checked like an insert. The failed update must leave the earlier name
    // unchanged, as the next line verifies.
    EXPECT_THROW(ExecSql("UPDATE cikkszam SET cikkszam_nev = ? WHERE cikkszam = 'A4'", {QStringLiteral("x") + QChar(0) + u'y'}), DbError);
    EXPECT_EQ(SqlText("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = 'A4'", {}), QStringLiteral("jó név"));

    // The CR LF and the trailing LF must come back byte for byte.
    const QString memo = QStringLiteral("első sor\r\nmásodik sor\n");
    ExecSql("INSERT INTO leltarkorr (cikkszam, megjegyzes) VALUES ('A4', ?)", {memo});
    EXPECT_EQ(SqlText("SELECT megjegyzes FROM leltarkorr", {}), memo);
    // Line breaks are allowed in this field, but other control characters such as \x01 still are
    // not.
    EXPECT_THROW(ExecSql("INSERT INTO leltarkorr (cikkszam, megjegyzes) VALUES ('A4', ?)", {QStringLiteral("a\x01b")}), DbError);
}

TEST_F(SchemaTest, TextsEditedAsSeveralLinesKeepTheirLineBreaksAlsoInAnUpgradedDatabase)
{
    const QString twoLines = QStringLiteral("Fizetés 8 napon belül,\r\nátutalással.\n");
    const auto store = [](const char *table, const char *field, const QString &text) {
        ExecSql(QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(table), QLatin1String(field)), {text});
        return SqlText(QStringLiteral("SELECT %2 FROM %1").arg(QLatin1String(table), QLatin1String(field)), {});
    };
    // Without a mozgas row, the UPDATE in store would change nothing and the read would come back
    // empty.
    ExecSql("INSERT INTO mozgas (prntip, konyvelve, storno) VALUES ('S', 'N', 'N')");
    const struct { const char *table, *field; } fields[] = {{"mozgas", "megjegyzes"}, {"beallit", "szallmegj"}};
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(store(f.table, f.field, twoLines), twoLines);
        // Fields that allow several lines still refuse tabs, other control characters and NUL.
        for (const QString &bad : {QStringLiteral("a\tb"), QStringLiteral("a\x01b"), QStringLiteral("a") + QChar(0) + u'b'})
            EXPECT_THROW(store(f.table, f.field, bad), DbError);
    }
    // A one-line field next to them still refuses the break.
    EXPECT_THROW(store("mozgas", "bizonylat", twoLines), DbError);

    // A database of the older layout refused the breaks; opening it brings the new rule.
    const QSqlDatabase d = db();
    // On a server, the line-break constraint is replaced with one rejecting \x01–\x1f, which
    // includes CR and LF. The stored version is then set one lower, so the next open treats the
    // layout as older.
    if (testsupport::onServer()) {
        const QString name = QStringLiteral("\"megjegyzes: vezérlő karakter nem megengedett\"");
        ExecSql(d, QStringLiteral("ALTER TABLE mozgas DROP CONSTRAINT %1").arg(name));
        // The row still holds the two-line text from the loop, which the stricter constraint would
        // reject when it is added. Clearing the field first lets ADD CONSTRAINT succeed.
        ExecSql(d, QStringLiteral("UPDATE mozgas SET megjegyzes = NULL"));
        ExecSql(d, QStringLiteral("ALTER TABLE mozgas ADD CONSTRAINT %1 CHECK(megjegyzes !~ '[\\x01-\\x1f]')").arg(name));
        ExecSql(d, QStringLiteral("UPDATE mirabox_verzio SET verzio = ?"), {store::kSchemaVersion - 1});
    } else {
        // On SQLite, the older rule is rebuilt from a copy of mozgas's definition with lines
        // switched off for every field. Its guard triggers are then recreated from that copy.
        store::TableDef older = *store::tableDef(QStringLiteral("mozgas"));
        for (store::FieldDef &f : older.fields) f.lines = false;
        for (const QString &sql : store::createGuardTriggerSql(older)) ExecSql(d, sql);
        ExecSql(d, QStringLiteral("PRAGMA user_version=%1").arg(store::kSchemaVersion - 1));
    }
    // Before reopening, the older rule is in force and the two-line text is refused.
    EXPECT_THROW(store("mozgas", "megjegyzes", twoLines), DbError);
    reopen();
    // Reopening sees the lower version and brings in the current rule, so the same text is stored.
    EXPECT_EQ(store("mozgas", "megjegyzes", twoLines), twoLines);
    EXPECT_THROW(store("mozgas", "megjegyzes", QStringLiteral("a\tb")), DbError);
}

// Each known engine message must become a Hungarian sentence that ends with "\r\n(" + the original
// text + ")". Text the function does not recognise must come back unchanged.
TEST(EngineErrors, CommonFailuresAreExplainedInHungarianKeepingTheEngineText)
{
    struct { const char *engine; const char *startsWith; } cases[] = {
        {"file is not a database", "A fájl nem adatbázis"},
        {"database disk image is malformed", "Az adatbázis fájl megsérült"},
        {"attempt to write a readonly database", "Az adatbázis csak olvasható"},
        {"database is locked Unable to fetch row", "Az adatbázist egy másik munkahely"},
        {"LIKE or GLOB pattern too complex", "A keresett szöveg túl hosszú"},
        {"CHECK constraint failed: cikkszam: legfeljebb 15 karakter", "Hibás adat: cikkszam: legfeljebb 15 karakter"},
    };
    for (const auto &c : cases) {
        const QString text = store::explainEngineError(QString::fromUtf8(c.engine));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.startsWith))) << text.toStdString();
        // The original engine text must stay at the end so it is not lost from the explanation.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n(") + QString::fromUtf8(c.engine) + u')')) << text.toStdString();
    }
    EXPECT_EQ(store::explainEngineError(QStringLiteral("valami más")), QStringLiteral("valami más"));

    // The sentences address the user formally, as the rest of the program does.
    static const QRegularExpression informal(QStringLiteral("\\b(Ellenőrizd|Próbáld|próbáld|Válaszd|Állítsd|állítsd|futtasd|"
                                                            "Rövidítsd|Szabadíts|Kérd)\\b"));
    // Every listed SQLite and server message must get an explanation that differs from the input.
    // None may contain the informal verb forms matched above.
    for (const char *engine : {"file is not a database", "database disk image is malformed", "unable to open database file",
                               "database is locked", "LIKE or GLOB pattern too complex", "database or disk is full",
                               "disk I/O error", "could not connect to server", "no such table: x", "no such column: y",
                               "ERROR:  database \"bolt\" does not exist", "ERROR:  relation \"x\" does not exist",
                               "ERROR:  column x does not exist"}) {
        const QString text = store::explainEngineError(QString::fromUtf8(engine));
        EXPECT_FALSE(informal.match(text).hasMatch()) << text.toStdString();
        EXPECT_NE(text, QString::fromUtf8(engine)) << "explained";
    }
}

// Each bad file is written, refused and then read back, so the test proves that opening changed
// none of its bytes.
TEST(Database, CorruptOrForeignFileIsRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    struct Case { const char *name; QByteArray bytes; } cases[] = {
        {"garbage", QByteArray("this is not a database at all, just text\n").repeated(200)},
        {"empty file", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = store::databaseFile(dir.path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // The empty case matters: the zero-byte file must be refused rather than initialised as a
        // new database.
        EXPECT_THROW(store::openDatabase(dir.path(), "bad"), DbError);
        QFile g(file);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), c.bytes);
    }
    // A valid SQLite file of another program.
    {
        const QString file = store::databaseFile(dir.path());
        // The earlier bad file is removed so that QSQLITE creates a fresh, valid database here.
        QFile::remove(file);
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            d.setDatabaseName(file);
            ASSERT_TRUE(d.open());
            QSqlQuery(d).exec("CREATE TABLE stuff (x)");
            d.close();
        }
        // removeDatabase comes after the inner block, so no QSqlDatabase handle to "foreign" is
        // still alive. The file is also no longer held open when openDatabase runs.
        QSqlDatabase::removeDatabase("foreign");
        try {
            store::openDatabase(dir.path(), "bad");
            FAIL();
        } catch (const DbError &e) {
            // A valid SQLite file without this program's layout gets its own message, not the "not
            // a database" explanation.
            EXPECT_EQ(e.message(), "A fájl nem QTX Mirabox adatbázis.");
        }
    }
}

TEST(Database, OlderLayoutIsUpgradedInPlaceKeepingRows)
{
    QTemporaryDir dir;
    // The first open creates the current layout, which the block below then rolls back in part.
    store::openDatabase(dir.path(), "up");
    {
        QSqlDatabase d = QSqlDatabase::database("up");
        // Make it look like an older layout: a column and a table missing, version 0.
        ExecSql(d, "INSERT INTO mert (mert) VALUES ('hordó')");
        // One table is removed, cikkcsere is replaced by a one-column table, and version 0 makes
        // the next open run the upgrade.
        ExecSql(d, "DROP TABLE vkod");
        ExecSql(d, "CREATE TABLE cikkcsere2 AS SELECT * FROM cikkcsere");
        ExecSql(d, "DROP TABLE cikkcsere");
        ExecSql(d, "CREATE TABLE cikkcsere (cikk1 TEXT)");
        ExecSql(d, "PRAGMA user_version=0");
    }
    store::closeDatabase("up");
    {
        QSqlDatabase d = store::openDatabase(dir.path(), "up");
        // The upgrade must keep existing rows, add the missing column, recreate the missing table
        // and raise the version to kSchemaVersion.
        EXPECT_EQ(SqlInt(d, "SELECT COUNT(*) FROM mert WHERE mert='hordó'", 0), 1);
        EXPECT_GE(d.record("cikkcsere").indexOf("cikk2"), 0);
        EXPECT_TRUE(d.tables().contains("vkod"));
        EXPECT_EQ(SqlInt(d, "PRAGMA user_version", -1), store::kSchemaVersion);
    }
    store::closeDatabase("up");
}

TEST(Database, NewerLayoutIsRefusedWithWhatToDoAndLeftUntouched)
{
    QTemporaryDir dir;
    store::openDatabase(dir.path(), "newer");
    ExecSql(QSqlDatabase::database("newer"), "INSERT INTO mert (mert) VALUES ('hordó')");
    store::closeDatabase("newer");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "later");
        d.setDatabaseName(store::databaseFile(dir.path()));
        ASSERT_TRUE(d.open());
        // The file is marked with a version one above what this build knows, through a plain
        // connection that skips openDatabase.
        QSqlQuery(d).exec(QStringLiteral("PRAGMA user_version=%1").arg(store::kSchemaVersion + 1));
        d.close();
    }
    QSqlDatabase::removeDatabase("later");
    const auto bytes = [&] {
        QFile f(store::databaseFile(dir.path()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());
    try {
        store::openDatabase(dir.path(), "newer");
        ADD_FAILURE() << "a newer layout was opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("újabb változatával"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Telepítse a program újabb változatát"))) << e.message().toStdString();
    }
    // The refused file must be byte-identical to before. No WAL file may appear, so the version is
    // checked before anything is written.
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(store::databaseFile(dir.path()) + "-wal"));
}

TEST(Database, FolderThatCannotBeCreatedLeavesNothing)
{
    QTemporaryDir dir;
    // A plain file named "file" blocks creating the folder "file/sub", so openDatabase must fail.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(store::openDatabase(dir.filePath("file/sub"), "x"), DbError);
    // The failed open must not leave a partly made folder behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("file/sub")));
}

// WAL keeps its index in shared memory that computers sharing the file over the network do not
// see: such a folder opens with the rollback journal, a local one with WAL.
TEST(DatabaseJournal, NetworkFileSystemsOpenWithTheRollbackJournal)
{
    // The SMB2 value goes through int and turns negative when long is 64 bits wide. It must still
    // be recognised as a network file system. 0 stands for a type that could not be read and
    // counts as local.
    struct { long type; const char *what; bool network; } cases[] = {
        {0x6969L, "NFS", true},          {0x517BL, "SMB", true},   {0xFF534D42L, "CIFS", true},
        {static_cast<long>(static_cast<int>(0xFE534D42U)), "SMB2, sign-extended", true},
        {0x65735546L, "FUSE", true},     {0xEF53L, "ext4", false}, {0x58465342L, "XFS", false},
        {0x01021994L, "tmpfs", false},   {0L, "unreadable", false},
    };
    for (const auto &c : cases) EXPECT_EQ(store::isNetworkFileSystem(c.type), c.network) << c.what;

    QTemporaryDir dir;
    long type = 0xEF53L;
    // The replacement probe captures type by reference, so changing type between the opens changes
    // what the next open sees.
    store::setFileSystemTypeOf([&type](const QString &) { return type; });
    auto journalAfterOpen = [&] {
        store::openDatabase(dir.path(), "journal");
        const QString mode = SqlText(QSqlDatabase::database("journal"), "PRAGMA journal_mode", "").toLower();
        store::closeDatabase("journal");
        return mode;
    };
    // A local file system opens with WAL.
    EXPECT_EQ(journalAfterOpen(), "wal");
    type = 0x6969L; // the same file, now reached over NFS, leaves WAL
    // Reaching the same file as NFS switches it to the delete journal, and the -wal file must be
    // gone afterwards.
    EXPECT_EQ(journalAfterOpen(), "delete");
    EXPECT_FALSE(QFile::exists(store::databaseFile(dir.path()) + "-wal"));
    // An empty function goes back to the real probe, which the next line relies on.
    store::setFileSystemTypeOf({});
    EXPECT_EQ(store::journalModeFor(dir.path()), "WAL") << "the real probe on the test machine's local disk";
}
