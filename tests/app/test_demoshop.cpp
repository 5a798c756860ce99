// The demo shop a new user sees first: its stock, stock card and cash box must agree.
#include "app/DemoShop.h"
#include "store/Database.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DemoShop, StockCardAndCashBoxAgree)
{
    QTemporaryDir dir;
    QSqlDatabase d = store::openDatabase(dir.path(), "demo", PopulateDemoShop);
    EXPECT_GE(SqlInt(d, "SELECT COUNT(*) FROM cikkszam", 0), 30);
    EXPECT_GE(SqlInt(d, "SELECT COUNT(*) FROM cikkszam WHERE fiktiv='I'", 0), 2);
    EXPECT_GE(SqlInt(d, "SELECT COUNT(*) FROM cikkszam WHERE fiktiv='N' AND db < minkeszlet", 0), 1);
    EXPECT_GE(SqlInt(d, "SELECT COUNT(*) FROM mozgas WHERE konyvelve='I'", 0), 8);
    // Stock of every stocked item = the sum of its card rows (all stock came through posting).
    EXPECT_EQ(SqlInt(d, "SELECT COUNT(*) FROM cikkszam c WHERE fiktiv='N' AND ABS(db - COALESCE("
                        "(SELECT SUM(k.db) FROM cikkkarton k WHERE k.cikkszam=c.cikkszam), 0)) > 1e-9", -1), 0);
    // Each card row opens where the previous one of its item closed.
    QSqlQuery q = store::run(d, "SELECT cikkszam, nyito, zaro FROM cikkkarton ORDER BY cikkszam, id");
    QString item;
    double last = 0;
    while (q.next()) {
        if (q.value(0).toString() != item) { item = q.value(0).toString(); last = 0; }
        if (SqlText(d, "SELECT fiktiv FROM cikkszam WHERE cikkszam=?", "", {item}) != "N") continue;
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), last) << item.toStdString();
        last = q.value(2).toDouble();
    }
    // Cash box: a balance chain over the posted sales and the return.
    EXPECT_GE(SqlInt(d, "SELECT COUNT(*) FROM cassa", 0), 4);
    EXPECT_NEAR(SqlFloat(d, "SELECT penzvan FROM cassa ORDER BY cassa DESC LIMIT 1", 0),
                SqlFloat(d, "SELECT SUM(osszeg) FROM cassa", 0), 1e-6);
    EXPECT_EQ(SqlInt(d, "SELECT COUNT(*) FROM mozgas WHERE mozgaz=0 OR mozgazstr IS NULL", -1), 0);
    d = QSqlDatabase();
    store::closeDatabase("demo");
}
