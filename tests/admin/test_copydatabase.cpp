#include "admin/CopyDatabase.h"
#include "app/DemoShop.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A copy needs a server; the run on the test cluster proves it.
class CopyDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::onServer()) GTEST_SKIP() << "no test server (MIRABOX_TEST_PG)";
        ASSERT_TRUE(m_shop.isValid());
        store::openDatabase(m_shop.path(), QStringLiteral("demo"), PopulateDemoShop);
        store::closeDatabase(QStringLiteral("demo"));
    }

    static QMap<QString, int> counts(const QSqlDatabase &d)
    {
        QMap<QString, int> out;
        for (const store::TableDef &t : store::schema()) out[t.name] = SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name), -1);
        return out;
    }

    QTemporaryDir m_shop;
};

TEST_F(CopyDatabase, TheDemoShopArrivesWholeAndTheProgramPostsOnTheCopy)
{
    const QString target = testsupport::newServerDatabase();
    qint64 lastDone = -1, lastTotal = -1;
    const QString summary = admin::CopyDatabaseToServer(m_shop.path(), target, [&](qint64 done, qint64 total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    });
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Az adatbázis átmásolva"))) << summary.toStdString();
    EXPECT_EQ(lastDone, lastTotal);

    const QSqlDatabase file = store::openDatabase(m_shop.path(), QStringLiteral("file"));
    const QSqlDatabase server = store::openDatabase(target, QStringLiteral("server"));
    EXPECT_EQ(counts(server), counts(file));
    const QString stock = QStringLiteral("SELECT SUM(db), SUM(kisker_ar * db) FROM cikkszam");
    EXPECT_DOUBLE_EQ(SqlFloat(server, stock, -1), SqlFloat(file, stock, -2));
    // Generated keys go on after the copied ones.
    const int lastCard = SqlInt(server, QStringLiteral("SELECT MAX(id) FROM cikkkarton"), 0);
    ExecSql(server, QStringLiteral("INSERT INTO cikkkarton (cikkszam, db) VALUES ('X', 1)"));
    EXPECT_GT(SqlInt(server, QStringLiteral("SELECT MAX(id) FROM cikkkarton"), 0), lastCard);
    store::closeDatabase(QStringLiteral("file"));
    store::closeDatabase(QStringLiteral("server"));
}

TEST_F(CopyDatabase, ANonEmptyTargetOrACancelLeavesTheServerAsItWas)
{
    const QString target = testsupport::newServerDatabase();
    // Cancelled half way: nothing stays, so the next try finds the target empty.
    EXPECT_THROW(admin::CopyDatabaseToServer(m_shop.path(), target, [](qint64 done, qint64) { return done == 0; }), DbError);
    admin::CopyDatabaseToServer(m_shop.path(), target);

    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(admin::RunCopyDatabaseCommand({QStringLiteral("--copy-database"), m_shop.path(), target}, o, e), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("nem üres"))) << err.toStdString();
    EXPECT_EQ(admin::RunCopyDatabaseCommand({QStringLiteral("--copy-database"), m_shop.path()}, o, e), 2);
    EXPECT_EQ(admin::RunCopyDatabaseCommand({QStringLiteral("--copy-database"), m_shop.path(), m_shop.path()}, o, e), 1);
}

} // namespace
