/*
 * Exercises the SQL helper layer against the database that the DbTest fixture provides through
 * db(). The tests check fallback values for empty or NULL results, that bound values and LIKE
 * patterns are taken literally, and how document numbering works together with the header hook.
 * They also check how LoadSettings maps stored flags and NULLs, how nested Transaction guards
 * share one transaction, and how failureText combines a lead line with a DbError message.
 */
#include "TestSupport.h"
#include "store/Numbering.h"
#include "store/Settings.h"
#include "store/Sql.h"

using testsupport::DbTest;

class SqlHelpers : public DbTest {};

TEST_F(SqlHelpers, DefaultsForEmptyAndNullResults)
{
    // With no 'S' rows, MAX returns NULL, so SqlInt returns its second argument, the fallback. The
    // braced list holds the values bound to the '?' marks.
    EXPECT_EQ(SqlInt("SELECT MAX(mozgaz) FROM mozgas WHERE prntip=?", 0, {"S"}), 0);
    EXPECT_EQ(SqlText("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel=?", "nincs", {42}), "nincs");
    EXPECT_DOUBLE_EQ(SqlFloat("SELECT NULL", 1.5), 1.5);
    // A failing statement raises DbError instead of falling back to a default.
    EXPECT_THROW(ExecSql("SELECT * FROM nincsilyen"), DbError);
}

TEST_F(SqlHelpers, ValuesAreBoundNeverSpliced)
{
    // The quote and semicolon would end the literal and start a second statement if this text were
    // pasted into the SQL.
    const QString evil = QStringLiteral("x'); DROP TABLE mert; --");
    ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('Q', ?)", {evil});
    EXPECT_EQ(SqlText("SELECT szarmazas_nev FROM szarmazas WHERE szarmazas='Q'", ""), evil);
    // The table mert still existing shows that the payload was stored as plain data.
    EXPECT_TRUE(db().tables().contains("mert"));
    // LIKE escaping finds literally what was typed.
    ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('P1', '100% pamut'), ('P2', '1000 pamut')");
    // Unescaped, "100%%" would also match '1000 pamut', giving 2. likeEscape makes the first %
    // literal while the appended % stays a wildcard, so only 'P1' matches.
    EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM szarmazas WHERE szarmazas_nev LIKE ? ESCAPE '\\'", 0,
                     {store::likeEscape("100%") + "%"}), 1);
    EXPECT_TRUE(store::isField(db(), "cikkszam", "db"));
    // isField rejects text that is not a real column name, so such text can't reach a query built
    // from field names.
    EXPECT_FALSE(store::isField(db(), "cikkszam", "db; DROP TABLE x"));
}

TEST_F(SqlHelpers, NumberingPerTypeAndHeaderHook)
{
    // A type with no documents yet starts at 1.
    EXPECT_EQ(store::NextDocumentNumber("B"), 1);
    // The number is padded to seven digits after the type letter, so 12 gives "S0000012". Nine
    // digits are kept whole rather than cut.
    EXPECT_EQ(store::documentDisplayNumber("S", 12), "S0000012");
    EXPECT_EQ(store::documentDisplayNumber("B", 123456789), "B123456789");
    ExecSql("INSERT INTO ugyfel (ugyfel_nev, vevo, torolve) VALUES ('Vevő Kft.', 'I', 'N')");
    const int partner = SqlInt("SELECT MAX(ugyfel) FROM ugyfel", 0);
    // Each 'B' row is inserted unnumbered and then numbered, giving 1 to 9, so the next one for B
    // is 10.
    for (int i = 0; i < 9; ++i) {
        ExecSql("INSERT INTO mozgas (prntip, mozgaz) VALUES ('B', 0)");
        store::AssignDocumentNumber(db(), SqlInt("SELECT MAX(mozgas) FROM mozgas", 0));
    }
    EXPECT_EQ(store::NextDocumentNumber("B"), 10);
    ExecSql("INSERT INTO mozgas (prntip, mozgaz, ugyfel) VALUES ('S', 0, ?)", {partner});
    const int s = SqlInt("SELECT MAX(mozgas) FROM mozgas", 0);
    store::ApplyHeaderHook(db(), s);
    // Before numbering, the hook builds the display text from mozgaz 0.
    EXPECT_EQ(SqlText("SELECT mozgazstr FROM mozgas WHERE mozgas=?", "", {s}), "S0000000") << "unnumbered new document";
    EXPECT_EQ(store::AssignDocumentNumber(db(), s), 1);
    // Assigning a number again returns the existing one and does not use up the next number.
    EXPECT_EQ(store::AssignDocumentNumber(db(), s), 1) << "a numbered document keeps its number";
    store::ApplyHeaderHook(db(), s);
    EXPECT_EQ(SqlText("SELECT mozgazstr FROM mozgas WHERE mozgas=?", "", {s}), "S0000001");
    // The hook copies the partner's name from ugyfel into the document row.
    EXPECT_EQ(SqlText("SELECT ugyfel_nev FROM mozgas WHERE mozgas=?", "", {s}), "Vevő Kft.");
    // The hook sets mozgas1 to the row's own key.
    EXPECT_EQ(SqlInt("SELECT mozgas1 FROM mozgas WHERE mozgas=?", 0, {s}), s);
    // A null partner stores an empty name.
    ExecSql("UPDATE mozgas SET ugyfel=NULL WHERE mozgas=?", {s});
    store::ApplyHeaderHook(db(), s);
    EXPECT_EQ(SqlText("SELECT ugyfel_nev FROM mozgas WHERE mozgas=?", "x", {s}), "");
    // The store refuses a second document with the same number of a type.
    EXPECT_THROW(ExecSql("INSERT INTO mozgas (prntip, mozgaz) VALUES ('S', 1)"), DbError);
}

TEST_F(SqlHelpers, LoadSettingsMapsFlagsAndNulls)
{
    // 'I' must read as true, while an empty string and NULL must read as false, 0 or empty.
    ExecSql("UPDATE beallit SET szinez='I', aregyezo='', gyorsugyfel=NULL, alapvaros=NULL, szallpld=3");
    TBeall b;
    LoadSettings(db(), b);
    EXPECT_TRUE(b.szinez);
    EXPECT_FALSE(b.aregyezo);
    EXPECT_EQ(b.gyorsugyfel, 0);
    EXPECT_EQ(b.alapvaros, "");
    EXPECT_EQ(b.szallpld, 3);
    // Columns that this UPDATE leaves untouched keep the fixture's stored value.
    EXPECT_EQ(b.tulajdonos, "Saját cég neve");
}

TEST_F(SqlHelpers, NestedTransactionJoinsTheOuterOne)
{
    // The fallback of -1 tells a failed query apart from a true count of zero.
    auto count = [] { return SqlInt("SELECT COUNT(*) FROM szarmazas WHERE szarmazas LIKE 'T%'", -1); };
    {
        store::Transaction outer;
        ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('T1', 'a')");
        {
            store::Transaction inner;
            // A guard opened while another is active joins it and does not start its own
            // transaction.
            EXPECT_TRUE(inner.joined());
            ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('T2', 'b')");
            inner.commit(); // the outer one decides
        }
        EXPECT_FALSE(outer.joined());
    } // outer not committed: both rows go
    // Leaving the outer scope without commit rolls back both rows, including the one the inner
    // guard committed.
    EXPECT_EQ(count(), 0);
    {
        store::Transaction outer;
        { store::Transaction inner; ExecSql("INSERT INTO szarmazas (szarmazas, szarmazas_nev) VALUES ('T3', 'c')"); inner.commit(); }
        outer.commit();
    }
    // Only T3 remains, because T1 and T2 were rolled back.
    EXPECT_EQ(count(), 1);
    // After the outermost guard ends, the next one opens a transaction of its own again.
    store::Transaction next;
    EXPECT_FALSE(next.joined());
}

// A flow's first line blames the input; a lost server connection must not be shown under it.
TEST(StoreFailureText, ALostConnectionIsSaidAloneAndAnyOtherReasonFollowsTheLead)
{
    const QString lead = QStringLiteral("Érvénytelen adat megadás");
    // The lead and the reason are joined by CRLF.
    EXPECT_EQ(store::failureText(lead, DbError(QStringLiteral("NOT NULL constraint failed"))),
              lead + QStringLiteral("\r\nNOT NULL constraint failed"));
    // A lead that already ends in CRLF does not get a second one.
    EXPECT_EQ(store::failureText(lead + QStringLiteral("\r\n"), DbError(QStringLiteral("x"))), lead + QStringLiteral("\r\nx"));
    const QString lost = QStringLiteral("A kapcsolat megszakadt az adatbázis-szerverrel. A program újra kapcsolódott; "
                                        "ismételje meg a műveletet.");
    // The lost-connection message is returned without the lead.
    EXPECT_EQ(store::failureText(lead, DbError(lost)), lost);
}
