// Item code correction: every table that stores item codes, the checks, the pictures.
#include "../movements/PostingFixture.h"

#include "masterdata/ItemCodeCorrection.h"
#include "masterdata/Items.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Adds helpers on top of PostingTest to seed rows holding an item code, count them across every
// item-code column, and set and apply pending new codes.
class ItemCodeCorrection : public PostingTest {
protected:
    // One row in every table that holds item codes.
    void addHistory(const QString &code)
    {
        // Eight inserts hold the code: one in each of cikkkarton, cikkment, leltarkorr,
        // mozgas_sorok, vkod and pgepplu, and two in cikkcsere, once as cikk1 and once as cikk2.
        // With the item's own row from addItem, a code appears in 9 rows, which is the count the
        // tests expect from rowsWith.
        ExecSql(db(), QStringLiteral("INSERT INTO cikkkarton (cikkszam, mozgas, sor, prntip, nyito, db, zaro) VALUES (?, 1, 1, 'B', 0, 3, 3)"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO cikkment (datum, cikkszam, db) VALUES ('2024.01.01', ?, 3)"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO leltarkorr (mozgas, cikkszam, db) VALUES (1, ?, 1)"), {code});
        // sor is the current row count plus one, so repeated calls get distinct line numbers under
        // movement 1. The plu of pgepplu below is numbered the same way.
        ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db) "
                                     "VALUES (1, (SELECT COUNT(*) + 1 FROM mozgas_sorok), ?, 3)"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO cikkcsere (cikk1, cikk2) VALUES (?, 'MAS')"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO cikkcsere (cikk1, cikk2) VALUES ('MAS', ?)"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO vkod (cikkszam) VALUES (?)"), {code});
        ExecSql(db(), QStringLiteral("INSERT INTO pgepplu (pgep, plu, cikkszam) VALUES ('R', (SELECT COUNT(*) + 1 FROM pgepplu), ?)"),
                {code});
    }
    // How many rows hold the code, over every code column.
    int rowsWith(const QString &code)
    {
        // Table and column names from masterdata::itemCodeColumns() are placed into the SQL text,
        // while the code itself is bound as a parameter. A code such as "P/1" or " F" is therefore
        // matched exactly.
        int n = 0;
        for (const masterdata::CodeColumn &c : masterdata::itemCodeColumns())
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.column)), {code});
        return n;
    }
    // Records newCode as the pending new code of the item code. apply() then passes every pending
    // change, with the work folder that picture files are moved in, to ApplyCodeChanges.
    void newCode(const QString &code, const QString &newCode) { masterdata::SetNewItemCode(db(), code, newCode); }
    void apply(const QString &work = {})
    {
        masterdata::ApplyCodeChanges(db(), work, masterdata::PendingCodeChanges(db()));
    }
};

} // namespace

// Two items with full history; only A1 gets a new code. All 9 of A1's rows must move to Z9, B1's 9
// rows must stay, and the stock of 3 must come along.
TEST_F(ItemCodeCorrection, RecodingRewritesEveryTableAndKeepsStockAndHistory)
{
    addItem(QStringLiteral("A1"), 3);
    addHistory(QStringLiteral("A1"));
    addItem(QStringLiteral("B1"), 1);
    addHistory(QStringLiteral("B1"));
    // Starts from no pending new codes, so the A1 change below is the only one.
    masterdata::ClearNewItemCodes(db());
    newCode(QStringLiteral("A1"), QStringLiteral("Z9"));
    apply();
    EXPECT_EQ(rowsWith(QStringLiteral("A1")), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("Z9")), 9);
    EXPECT_EQ(rowsWith(QStringLiteral("B1")), 9);
    EXPECT_DOUBLE_EQ(item(QStringLiteral("Z9"), "db"), 3);
    // The applied code stays as the new code, so a second run changes nothing.
    EXPECT_EQ(itemText(QStringLiteral("Z9"), "ujcikkszam"), QStringLiteral("Z9"));
    // After the run ujcikkszam equals the item's code, so nothing counts as pending any more.
    EXPECT_TRUE(masterdata::PendingCodeChanges(db()).isEmpty());
}

// Six items; result is the code whose 9 rows each must end up under. C (empty new code) and D
// (same code) are not changes, so 4 of the 6 are pending. e1 to E1 shows a difference only in
// letter case still counts. " F" shows the leading space is kept.
TEST_F(ItemCodeCorrection, WhichNewCodesAreApplied)
{
    struct Case { const char *code; const char *newCode; const char *result; };
    const Case cases[] = {
        {"A", "ZZZ", "ZZZ"},       // sorts after every other: still recoded once
        {"B", "AA", "AA"},         // sorts before
        {"C", "", "C"},            // empty: no change
        {"D", "D", "D"},           // the same code: no change
        {"e1", "E1", "E1"},        // only the letter case differs: applied
        {"F", " F", " F"},         // stored as typed
    };
    for (const Case &c : cases) {
        addItem(QLatin1String(c.code), 1);
        addHistory(QLatin1String(c.code));
    }
    masterdata::ClearNewItemCodes(db());
    for (const Case &c : cases) newCode(QLatin1String(c.code), QLatin1String(c.newCode));
    EXPECT_EQ(masterdata::PendingCodeChanges(db()).size(), 4);
    apply();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rowsWith(QLatin1String(c.result)), 9);
        // When the code changed, no row may still carry the old one.
        if (qstrcmp(c.code, c.result) != 0) EXPECT_EQ(rowsWith(QLatin1String(c.code)), 0);
    }
}

// Each case is refused by both CheckCodeChanges and ApplyCodeChanges, with the same message. X is
// marked deleted through torolve but its code still blocks a rename. "0123456789ABCDEF" has 16
// characters, one over the 15 limit. The count after each case shows that none of A, B, C or X was
// renamed.
TEST_F(ItemCodeCorrection, ConflictingNewCodesAreRefusedBeforeAnythingIsWritten)
{
    addItem(QStringLiteral("A"), 1);
    addItem(QStringLiteral("B"), 1);
    addItem(QStringLiteral("C"), 1);
    addItem(QStringLiteral("X"), 0);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET torolve = 'I' WHERE cikkszam = 'X'"));
    struct Case { const char *name; QList<QPair<const char *, const char *>> changes; const char *message; };
    const Case cases[] = {
        {"a live item's code", {{"A", "N1"}, {"B", "C"}}, "A(z) B cikk új cikkszáma (C) már létezik: C"},
        {"a deleted item's code", {{"A", "X"}}, "A(z) A cikk új cikkszáma (X) már létezik (törölt cikk): X"},
        {"two items to one code", {{"A", "N"}, {"B", "N"}}, "A(z) A és a(z) B cikk ugyanazt az új cikkszámot kapná: N"},
        {"too long", {{"A", "0123456789ABCDEF"}}, "A(z) A cikk új cikkszáma (0123456789ABCDEF) hosszabb 15 karakternél."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<masterdata::CodeChange> changes;
        for (const auto &p : c.changes) changes.append({QLatin1String(p.first), QLatin1String(p.second)});
        EXPECT_EQ(masterdata::CheckCodeChanges(db(), changes), QString::fromUtf8(c.message));
        try {
            masterdata::ApplyCodeChanges(db(), QString(), changes);
            ADD_FAILURE() << "applied";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE cikkszam IN ('A', 'B', 'C', 'X')")), 4);
    }
}

// The injected trigger makes every update of vkod fail. The whole apply throws, and both items
// keep all 9 rows under the old code with none under the new one, even though other tables were
// rewritten before vkod.
TEST_F(ItemCodeCorrection, AFailureInTheLastTableLeavesEveryCodeOld)
{
    for (const char *code : {"A", "B"}) {
        addItem(QLatin1String(code), 1);
        addHistory(QLatin1String(code));
    }
    newCode(QStringLiteral("A"), QStringLiteral("A2"));
    newCode(QStringLiteral("B"), QStringLiteral("B2"));
    testsupport::injectFailure(db(), "vkod_hiba", "BEFORE UPDATE", "vkod", "", "zárolt");
    EXPECT_THROW(apply(), DbError);
    EXPECT_EQ(rowsWith(QStringLiteral("A")), 9);
    EXPECT_EQ(rowsWith(QStringLiteral("B")), 9);
    EXPECT_EQ(rowsWith(QStringLiteral("A2")) + rowsWith(QStringLiteral("B2")), 0);
}

// The picture is stored under "P/1", a code with a slash in it. After the rename it must exist
// only under P2, with the same bytes. Q has no picture, so renaming it must neither fail nor
// produce one under Q2.
TEST_F(ItemCodeCorrection, PicturesFollowTheirItems)
{
    QTemporaryDir work;
    addItem(QStringLiteral("P/1"), 1);   // a code that is no plain file name
    addItem(QStringLiteral("Q"), 1);
    const QString source = work.filePath(QStringLiteral("src.jpg"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kep");
    }
    ASSERT_TRUE(masterdata::StoreItemPicture(work.path(), QStringLiteral("P/1"), source));
    newCode(QStringLiteral("P/1"), QStringLiteral("P2"));
    newCode(QStringLiteral("Q"), QStringLiteral("Q2"));   // has no picture
    apply(work.path());
    EXPECT_FALSE(masterdata::ItemPictureExists(work.path(), QStringLiteral("P/1")));
    ASSERT_TRUE(masterdata::ItemPictureExists(work.path(), QStringLiteral("P2")));
    QFile moved(masterdata::ItemPicturePath(work.path(), QStringLiteral("P2")));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), QByteArray("kep"));
    EXPECT_FALSE(masterdata::ItemPictureExists(work.path(), QStringLiteral("Q2")));
}
