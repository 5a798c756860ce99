// Serial numbers of document lines.
#include "TestSupport.h"

#include "devices/Warranty.h"
#include "store/Sql.h"

using namespace devices;

TEST(Warranty, EntriesAreAppendedTrimmedInCapitals)
{
    struct Case { QString before, entry, after; };
    const QList<Case> cases{
        {QString(), QStringLiteral("  ab12 "), QStringLiteral("AB12; ")},
        {QStringLiteral("AB12; "), QStringLiteral("CD3"), QStringLiteral("AB12; CD3; ")},
        {QStringLiteral("AB12; "), QString(), QStringLiteral("AB12; ; ")},
    };
    // Each entry is trimmed, upper-cased and followed by "; ". An empty entry still adds a
    // separator, so "AB12; " becomes "AB12; ; ".
    for (const Case &c : cases) EXPECT_EQ(appendedSerials(c.before, c.entry), c.after) << c.entry.toStdString();
}

class WarrantyStore : public testsupport::DbTest {
protected:
    QString stored()
    {
        // The "<no row>" marker tells a missing line apart from an empty or null list.
        QSqlQuery q = store::run(QStringLiteral("SELECT gari FROM mozgas_sorok WHERE mozgas=1 AND sor=1"));
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }
};

TEST_F(WarrantyStore, ListUpToTheFieldWidthIsStoredBeyondItRefusedWhole)
{
    ExecSql(QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db) VALUES (1, 1, 'A', 1), (1, 2, 'B', 1)"));
    // kSerialsWidth - 2 X's plus "; " fill the column exactly.
    const QString fits(kSerialsWidth - 2, u'X');        // with "; " exactly 255
    appendSerialNumber(db(), 1, 1, fits);
    EXPECT_EQ(stored().size(), kSerialsWidth);
    // Adding "Y; " would overflow the column, so the whole append is refused and the stored list
    // is left unchanged.
    EXPECT_THROW(appendSerialNumber(db(), 1, 1, QStringLiteral("Y")), DbError);
    EXPECT_EQ(stored(), fits + QStringLiteral("; ")) << "nothing cut, nothing lost";

    clearSerialNumbers(db(), 1, 1);
    // Clearing stores NULL rather than an empty text.
    QSqlQuery q = store::run(QStringLiteral("SELECT gari IS NULL FROM mozgas_sorok WHERE mozgas=1 AND sor=1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    appendSerialNumber(db(), 1, 1, QStringLiteral("z9"));
    EXPECT_EQ(stored(), QStringLiteral("Z9; "));
    EXPECT_TRUE(SqlText(QStringLiteral("SELECT gari FROM mozgas_sorok WHERE mozgas=1 AND sor=2"), QString()).isEmpty());
}
