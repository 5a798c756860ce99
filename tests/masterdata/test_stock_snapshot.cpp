// Stock snapshots: one per day, replaced only after the question, and never left half-written.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "app/DemoShop.h"
#include "masterdata/StockSnapshot.h"
#include "store/Sql.h"

using namespace masterdata;

namespace {

// Seeds the demo shop, then marks ASO deleted and sets GEREBLYE's stock to 0, so the tests can
// check that deleted items are left out and zero stocks are kept.
class SnapshotTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        PopulateDemoShop(db());
        ExecSql(db(), QStringLiteral("UPDATE cikkszam SET torolve='I' WHERE cikkszam='ASO'"));
        ExecSql(db(), QStringLiteral("UPDATE cikkszam SET db=0 WHERE cikkszam='GEREBLYE'"));
    }
    int rows(const QString &datum)
    {
        return SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkment WHERE datum=?"), -1, {datum});
    }
    double stockIn(const QString &datum, const QString &code)
    {
        // Returns -99 when the item has no row under that day, which the tests read as left out of
        // the snapshot.
        return SqlFloat(db(), QStringLiteral("SELECT db FROM cikkment WHERE datum=? AND cikkszam=?"), -99, {datum, code});
    }
    // SnapshotDay turns this date into the "2024.03.05" key the rows are stored under.
    const QDate day{2024, 3, 5};
    // The flow's questions take the answers in order, and every message shown is recorded with its
    // kind and text.
    ScriptedInteraction user;
};

} // namespace

// One confirmation and one info message are expected. Every live item gets a row, services
// included, and the row count is matched against the live cikkszam rows.
TEST_F(SnapshotTest, SavesEveryLiveItemUnderTheDayAndSaysSo)
{
    const int live = SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkszam WHERE torolve='N'"), 0);
    user.answers << true;
    ASSERT_TRUE(SaveSnapshotFlow(db(), day));
    EXPECT_EQ(rows(QStringLiteral("2024.03.05")), live);
    EXPECT_EQ(stockIn(QStringLiteral("2024.03.05"), QStringLiteral("GEREBLYE")), 0);      // zero stock kept
    EXPECT_EQ(stockIn(QStringLiteral("2024.03.05"), QStringLiteral("ASO")), -99);         // deleted item left out
    EXPECT_EQ(stockIn(QStringLiteral("2024.03.05"), QStringLiteral("KISZALLITAS")), 0);   // services in
    ASSERT_EQ(user.shown.size(), 2);
    EXPECT_EQ(user.shown[0].text, QStringLiteral("Valóban mentsem a jelenlegi készleteket?"));
    EXPECT_EQ(user.shown[1].kind, QStringLiteral("info"));
    EXPECT_EQ(user.shown[1].text, QStringLiteral("2024.03.05 mentése kész."));
    EXPECT_EQ(SnapshotDates(db()), QStringList{QStringLiteral("2024.03.05")});
}

// SaveSnapshot writes without asking. When the day already exists the flow asks twice, and a no to
// the second question keeps the old rows, so KALAPACS is still 6.
TEST_F(SnapshotTest, ASecondSaveOfTheDayAsksAndReplacesWhole)
{
    const QString datum = SnapshotDay(day);
    SaveSnapshot(db(), datum);
    const int count = rows(datum);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET db=77 WHERE cikkszam='KALAPACS'"));

    user.answers << true << false;          // no to the replacement: the old one stays
    EXPECT_FALSE(SaveSnapshotFlow(db(), day));
    EXPECT_EQ(user.shown.size(), 2);
    EXPECT_EQ(user.shown[1].kind, QStringLiteral("question"));
    EXPECT_EQ(stockIn(datum, QStringLiteral("KALAPACS")), 6);

    user.answers << true << true;
    EXPECT_TRUE(SaveSnapshotFlow(db(), day));
    EXPECT_EQ(rows(datum), count);           // replaced, not doubled
    EXPECT_EQ(stockIn(datum, QStringLiteral("KALAPACS")), 77);
}

// The trigger aborts the insert of KALAPACS partway through the replacement. The flow reports an
// error, all the old rows are still there, and none of the new 77 values remain. DeleteSnapshot
// returns the number of rows it removed.
TEST_F(SnapshotTest, AFailureHalfWayLeavesTheOldSnapshotWhole)
{
    const QString datum = SnapshotDay(day);
    SaveSnapshot(db(), datum);
    const int count = rows(datum);
    ExecSql(db(), QStringLiteral("UPDATE cikkszam SET db=77"));
    ExecSql(db(), QStringLiteral("CREATE TRIGGER fail_half_way BEFORE INSERT ON cikkment WHEN NEW.cikkszam='KALAPACS' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    user.answers << true << true;
    EXPECT_FALSE(SaveSnapshotFlow(db(), day));
    EXPECT_EQ(user.shown.last().kind, QStringLiteral("error"));
    EXPECT_EQ(rows(datum), count);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkment WHERE db=77"), -1), 0);

    EXPECT_EQ(DeleteSnapshot(db(), datum), count);
    EXPECT_TRUE(SnapshotDates(db()).isEmpty());
}
