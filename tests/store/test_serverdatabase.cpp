#include "listmodel/ListCounter.h"
#include "listmodel/SqlListModel.h"
#include "movements/Posting.h"
#include "store/Dialect.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>

using testsupport::DbTest;

TEST(ServerEntry, FormsThatNameADatabaseAndFormsThatAreRefused)
{
    struct Case { const char *entry; const char *host; int port; const char *database; const char *user; } good[] = {
        {"postgresql://bolt.local:5432/bolt?user=pult1", "bolt.local", 5432, "bolt", "pult1"},
        {"postgresql:///mirabox", "", -1, "mirabox", ""},
        {"postgresql://10.0.0.5/iroda?user=iroda&sslmode=require", "10.0.0.5", -1, "iroda", "iroda"},
    };
    for (const Case &c : good) {
        SCOPED_TRACE(c.entry);
        EXPECT_TRUE(store::isServerEntry(QString::fromUtf8(c.entry)));
        const store::ServerAddress a = store::parseServerEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(a.host, QString::fromUtf8(c.host));
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.database, QString::fromUtf8(c.database));
        EXPECT_EQ(a.user, QString::fromUtf8(c.user));
    }
    // A folder stays a folder, wherever it is.
    for (const char *folder : {"/home/bolt/Data", "Data_eles", "postgresql", "/mnt/postgresql://x"})
        EXPECT_FALSE(store::isServerEntry(QString::fromUtf8(folder))) << folder;
    // No password in the INI file, and nothing but a name reaches the connection settings.
    for (const char *bad : {"postgresql://bolt:5432/", "postgresql://pult1:titok@bolt/bolt",
                            "postgresql://bolt/bolt%20host=evil", "postgresql://bolt/bolt?user=a%20b",
                            "postgresql://bolt/bolt?sslmode=nope"}) {
        SCOPED_TRACE(bad);
        try {
            store::parseServerEntry(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Hibás adatbázis szerver megadás"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("titok")));
        }
    }
}

TEST(ServerEntry, TheServersFailuresGetTheSameHungarianSentences)
{
    struct Case { const char *server; const char *starts; } cases[] = {
        {"ERROR:  duplicate key value violates unique constraint \"cikkszam_pkey\"\nDETAIL:  Key (cikkszam)=(A) already exists.",
         "Már van ilyen kulcsú sor."},
        {"ERROR:  new row for relation \"cikkszam\" violates check constraint \"cikkszam: legfeljebb 15 karakter\"\nDETAIL: x",
         "Hibás adat: cikkszam: legfeljebb 15 karakter\r\n(CHECK constraint failed: cikkszam: legfeljebb 15 karakter)"},
        {"ERROR:  null value in column \"mert\" of relation \"cikkszam\" violates not-null constraint", "Egy kötelező mező nincs kitöltve."},
        {"ERROR:  canceling statement due to lock timeout", "Az adatbázist egy másik munkahely éppen írja."},
        {"FATAL:  password authentication failed for user \"pult1\"", "Hibás vagy hiányzó jelszó"},
        {"FATAL:  database \"bolt\" does not exist", "Az adatbázis vagy a felhasználó nem létezik a szerveren."},
        {"connection to server at \"bolt\" (10.0.0.5), port 5432 failed: Connection refused", "Az adatbázis szerver nem érhető el."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        const QString text = store::explainEngineError(QString::fromUtf8(c.server));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("DETAIL"))) << "row values stay out of the message";
    }
    // A missing table is a fault of the statement, not a missing database.
    EXPECT_FALSE(store::explainEngineError(QStringLiteral("ERROR:  relation \"x\" does not exist")).contains(QStringLiteral("szerveren")));
}

class ServerDatabase : public DbTest {
protected:
    void SetUp() override
    {
        if (!testsupport::onServer()) GTEST_SKIP() << "no test server (MIRABOX_TEST_PG)";
        DbTest::SetUp();
    }
};

// Ends sessions of the test database from outside, as an administrator or a server restart would,
// and waits until they are gone.
static void endSessions(const QString &entry, const QString &which)
{
    const QSqlDatabase admin = store::connectServer(entry, QStringLiteral("rendszergazda"));
    ExecSql(admin, QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                  "WHERE datname = current_database() AND pid <> pg_backend_pid() AND (%1)").arg(which));
    store::closeDatabase(QStringLiteral("rendszergazda"));
}

static QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

static const QString kLost = QStringLiteral("A kapcsolat megszakadt az adatbázis-szerverrel.");

// After an idle pause that the server ended, the next action is told so in Hungarian and the
// connection is back, with its session settings, for the user to repeat it. A server that cannot
// be reached for a while is said as well, and the first action after it is back runs.
TEST_F(ServerDatabase, ALostConnectionIsSaidAndReopenedForTheRepeat)
{
    const int pid = SqlInt(db(), QStringLiteral("SELECT pg_backend_pid()"), 0);
    endSessions(databaseEntry(), QStringLiteral("pid = %1").arg(pid));
    const QString said = failureOf([&] { SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mert"), -1); });
    EXPECT_TRUE(said.startsWith(kLost + QStringLiteral(" A program újra kapcsolódott; ismételje meg a műveletet."))) << said.toStdString();
    EXPECT_NE(SqlInt(db(), QStringLiteral("SELECT pg_backend_pid()"), 0), pid);
    EXPECT_EQ(SqlText(db(), QStringLiteral("SHOW lock_timeout"), QString()), QStringLiteral("15s"));

    // Stopped: no session may start until the database takes them again.
    const QString name = SqlText(db(), QStringLiteral("SELECT current_database()"), QString());
    // From another database: a database cannot shut out its own sessions.
    const QSqlDatabase admin = store::connectServer(testsupport::newServerDatabase(), QStringLiteral("karbantarto"));
    ExecSql(admin, QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(name));
    ExecSql(admin, QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = ?"), {name});
    const QString down = failureOf([&] { ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('leallva')")); });
    EXPECT_TRUE(down.startsWith(kLost + QStringLiteral(" A szerver most nem érhető el"))) << down.toStdString();
    EXPECT_TRUE(failureOf([&] { ExecSql(db(), QStringLiteral("SELECT 1")); }).startsWith(kLost));
    ExecSql(admin, QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(name));
    store::closeDatabase(QStringLiteral("karbantarto"));
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('ujra')"));
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert IN ('leallva', 'ujra')"), -1), 1);
}

// The throwaway cluster of the test run stopped and started again: while it is down an action says
// so, and the first action after it is back runs.
TEST_F(ServerDatabase, AServerStoppedAndStartedAgainIsReconnected)
{
    const QString version = qEnvironmentVariable("PGVERSION");
    if (qEnvironmentVariableIsEmpty("PG_CLUSTER_CONF_ROOT") || version.isEmpty()) GTEST_SKIP() << "not on a throwaway cluster";
    const auto cluster = [&](const QString &action) {
        QProcess p;
        p.start(QStringLiteral("pg_ctlcluster"), {version, QStringLiteral("regress"), action});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('elotte')"));
    ASSERT_TRUE(cluster(QStringLiteral("stop")));
    const QString down = failureOf([&] { ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('leallva')")); });
    ASSERT_TRUE(cluster(QStringLiteral("start")));
    EXPECT_TRUE(down.startsWith(kLost + QStringLiteral(" A szerver most nem érhető el"))) << down.toStdString();
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('utana')"));
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert IN ('elotte', 'leallva', 'utana')"), -1), 2);
    // The test support's own connection to the server meets the restart as well: its first
    // statement reconnects it.
    failureOf([] { testsupport::newServerDatabase(); });
}

// A posting cut off half way by the server leaves nothing of itself, is not repeated by the
// program, and posts exactly once when the user repeats it.
TEST_F(ServerDatabase, APostingCutOffByTheServerIsWholeOrNothingAndRepeatsOnce)
{
    ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, db, "
                                 "fiktiv, torolve) VALUES ('CSAVAR', 'CSAVAR', 'ALT', 'db', 0, 0, 10, 5, 'N', 'N')"));
    const int doc = SqlInt(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, konyvelve, storno, cassaba, ar) "
                                                "VALUES ('B', 0, '2024-03-15', 'N', 'N', 'N', 30) RETURNING mozgas"), 0);
    ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar) VALUES (?, 1, 'CSAVAR', 3, 10, 0, 0)"),
            {doc});
    // The connection ends itself while the stock card row is written, after the stock has moved.
    ExecSql(db(), QStringLiteral("CREATE FUNCTION megszakit() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                                 "PERFORM pg_sleep(1); RETURN NEW; END $$ LANGUAGE plpgsql"));
    ExecSql(db(), QStringLiteral("CREATE TRIGGER megszakit BEFORE INSERT ON cikkkarton FOR EACH ROW EXECUTE FUNCTION megszakit()"));
    TBeall settings;
    const QString said = failureOf([&] { movements::PostDocument(db(), settings, QStringLiteral("B"), doc, false); });
    EXPECT_TRUE(said.startsWith(kLost + QStringLiteral(" A félbemaradt művelet egyetlen változása sem került mentésre."))) << said.toStdString();
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'CSAVAR'"), -1), 5);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), -1), 0);

    ExecSql(db(), QStringLiteral("DROP TRIGGER megszakit ON cikkkarton"));
    movements::PostDocument(db(), settings, QStringLiteral("B"), doc, false);
    EXPECT_DOUBLE_EQ(SqlFloat(db(), QStringLiteral("SELECT db FROM cikkszam WHERE cikkszam = 'CSAVAR'"), -1), 8);
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM cikkkarton"), -1), 1);

    // Cut off at the commit itself, the outcome is not known to the program: it says to look first.
    store::Transaction tx(db());
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('vegen')"));
    endSessions(databaseEntry(), QStringLiteral("pid = %1").arg(SqlInt(db(), QStringLiteral("SELECT pg_backend_pid()"), 0)));
    const QString atCommit = failureOf([&] { tx.commit(); });
    EXPECT_TRUE(atCommit.contains(QStringLiteral("nem biztos, hogy a művelet mentésre került"))) << atCommit.toStdString();
}

// A list scrolled across a lost connection reads its rows again once the connection is back, and
// the lists' counter, on a connection of its own, counts on after the server ended that one too.
TEST_F(ServerDatabase, AListAndItsCounterGoOnAfterALostConnection)
{
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) SELECT 'm' || LPAD(g::text, 4, '0') FROM generate_series(1, 300) AS g"));
    SqlListModel list({.table = QStringLiteral("mert")}, {{.field = QStringLiteral("mert")}});
    list.setBlockSize(20);
    list.refresh();
    ASSERT_GT(list.rowCount(), 250);
    const QString first = list.data(list.index(0, 0)).toString();
    endSessions(databaseEntry(), QStringLiteral("true"));
    const int far = list.rowCount() - 10;
    // The read that meets the break shows nothing (a cell cannot report); so does each statement the
    // list had prepared on the old connection, once. The grid's next paints read the rows.
    QString scrolled;
    for (int paint = 0; paint < 4 && scrolled.isEmpty(); ++paint) scrolled = list.data(list.index(far, 0)).toString();
    EXPECT_FALSE(scrolled.isEmpty());
    EXPECT_EQ(list.data(list.index(0, 0)).toString(), first);

    ListCounter *counter = ListCounter::of(db());
    ASSERT_NE(counter, nullptr);
    const auto count = [&] {
        QVariantList got;
        QString error;
        QEventLoop wait;
        const auto c = QObject::connect(counter, &ListCounter::counted, &wait, [&](quint64, const QVariantList &v, const QString &e) {
            got = v;
            error = e;
            wait.quit();
        }, Qt::QueuedConnection);
        counter->post(&wait, [](const QSqlDatabase &d) { return QVariantList{SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM mert"), -1)}; });
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        wait.exec();
        QObject::disconnect(c);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return got.value(0).toInt();
    };
    const int units = count();
    EXPECT_GT(units, 300);
    endSessions(databaseEntry(), QStringLiteral("pid <> %1").arg(SqlInt(db(), QStringLiteral("SELECT pg_backend_pid()"), 0)));
    EXPECT_EQ(count(), units);
}

// The server's counterpart of BEGIN IMMEDIATE: a second writer waits for the first and then gives
// up with the embedded engine's message; a reader is not held up.
TEST_F(ServerDatabase, OneWriterAtATimeReadersGoOn)
{
    const QSqlDatabase other = store::openDatabase(databaseEntry(), QStringLiteral("masik"));
    ExecSql(other, QStringLiteral("SET lock_timeout = '300ms'"));
    {
        store::Transaction tx(db());
        ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('raklap')"));
        EXPECT_EQ(SqlInt(other, QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert = 'raklap'"), -1), 0);
        try {
            store::Transaction second(other);
            ADD_FAILURE() << "a second writer got in";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Az adatbázist egy másik munkahely éppen írja."))) << e.message().toStdString();
        }
        tx.commit();
    }
    store::Transaction second(other);
    ExecSql(other, QStringLiteral("INSERT INTO mert (mert) VALUES ('tekercs')"));
    second.commit();
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM mert WHERE mert IN ('raklap', 'tekercs')"), -1), 2);
    store::closeDatabase(QStringLiteral("masik"));
}

// ~/.pgpass or the environment give no password here: the user is asked, a wrong one is asked
// again, the right one is kept for the session only and a cancel is a clear refusal.
TEST_F(ServerDatabase, AMissingOrWrongPasswordIsAskedFor)
{
    const QByteArray saved = qgetenv("PGPASSWORD");
    if (saved.isEmpty()) GTEST_SKIP() << "the test server takes no password";
    qunsetenv("PGPASSWORD");
    const QByteArray savedFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", "/nonexistent");
    store::forgetServerPasswords();
    {
        ScriptedInteraction user;
        user.answers << QStringLiteral("rossz") << QString::fromLatin1(saved);
        store::connectServer(databaseEntry(), QStringLiteral("jelszo"));
        ASSERT_EQ(user.shown.size(), 2);
        EXPECT_TRUE(user.shown[1].text.startsWith(QStringLiteral("Hibás jelszó."))) << user.shown[1].text.toStdString();
        store::closeDatabase(QStringLiteral("jelszo"));
        store::connectServer(databaseEntry(), QStringLiteral("jelszo"));
        EXPECT_EQ(user.shown.size(), 2) << "asked again within the session";
        store::closeDatabase(QStringLiteral("jelszo"));

        store::forgetServerPasswords();
        user.answers << QVariant();
        try {
            store::connectServer(databaseEntry(), QStringLiteral("jelszo"));
            ADD_FAILURE() << "connected without a password";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Hibás vagy hiányzó jelszó"))) << e.message().toStdString();
        }
    }
    qputenv("PGPASSWORD", saved);
    if (savedFile.isEmpty()) qunsetenv("PGPASSFILE"); else qputenv("PGPASSFILE", savedFile);
}

TEST_F(ServerDatabase, AForeignOrNewerDatabaseIsRefusedAndLeftAlone)
{
    const QString foreign = testsupport::newServerDatabase();
    {
        const QSqlDatabase d = store::connectServer(foreign, QStringLiteral("idegen"));
        ExecSql(d, QStringLiteral("CREATE TABLE konyv (cim TEXT)"));
        store::closeDatabase(QStringLiteral("idegen"));
    }
    EXPECT_THROW(store::openDatabase(foreign, QStringLiteral("idegen")), DbError);
    {
        const QSqlDatabase d = store::connectServer(foreign, QStringLiteral("idegen"));
        EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"), -1), 1);
        store::closeDatabase(QStringLiteral("idegen"));
    }
    ExecSql(db(), QStringLiteral("UPDATE mirabox_verzio SET verzio = verzio + 1"));
    try {
        reopen();
        ADD_FAILURE() << "a newer layout was opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("újabb változatával"))) << e.message().toStdString();
    }
    ExecSql(store::connectServer(databaseEntry(), QStringLiteral("vissza")), QStringLiteral("UPDATE mirabox_verzio SET verzio = verzio - 1"));
    store::closeDatabase(QStringLiteral("vissza"));
    reopen();
}

// The bulk copy's text stream carries every value as the statements would: separators, escapes,
// nulls, doubles to the last bit; a refused row or a stop loses every row of the copy.
TEST_F(ServerDatabase, BulkCopyCarriesAwkwardValuesExactlyAndFailsWhole)
{
    const QList<QVariantList> rows{
        {QStringLiteral("a\tb"), QStringLiteral("sor1\r\nsor2 \\N \\ vége"), 0.1, 1},
        {QStringLiteral("Ő\\"), QVariant(), 1e-300, qint64(1) << 40},
        {QStringLiteral("c"), QString(), 123456.78901234567, -7},
        {QStringLiteral("\\N"), QStringLiteral("árvíztűrő tükörfúrógép"), -2.5e17, 0},
    };
    const auto feed = [](const QList<QVariantList> &from) {
        return [from, i = 0](QVariantList &row) mutable {
            if (i == from.size()) return false;
            row = from.at(i++);
            return true;
        };
    };
    ExecSql(db(), QStringLiteral("CREATE TABLE proba (id SERIAL, szoveg TEXT, megj TEXT, szam DOUBLE PRECISION, egesz BIGINT)"));
    {
        store::Transaction tx(db());
        EXPECT_EQ(store::copyRowsToServer(db(), QStringLiteral("proba"), {"szoveg", "megj", "szam", "egesz"}, feed(rows), {}, QString()),
                  rows.size());
        tx.commit();
    }
    QSqlQuery q = store::run(db(), QStringLiteral("SELECT szoveg, megj, szam, egesz FROM proba ORDER BY id"));
    for (const QVariantList &want : rows) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(want.at(0).toString().toStdString());
        EXPECT_EQ(q.value(0).toString(), want.at(0).toString());
        EXPECT_EQ(q.value(1).isNull(), want.at(1).isNull());
        EXPECT_EQ(q.value(1).toString(), want.at(1).toString());
        EXPECT_EQ(q.value(2).toDouble(), want.at(2).toDouble());
        EXPECT_EQ(q.value(3).toLongLong(), want.at(3).toLongLong());
    }
    EXPECT_FALSE(q.next());

    // Into a table of the layout: its checks hold for copied rows as for written ones.
    const int before = SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM leltarkorr"), -1);
    const QStringList fields{QStringLiteral("mozgas"), QStringLiteral("cikkszam"), QStringLiteral("megjegyzes")};
    struct Failure { QList<QVariantList> rows; std::function<bool(qint64)> progress; const char *message; } failures[] = {
        {{{1, QStringLiteral("jó"), QString()}, {2, QStringLiteral("tizenhat-karakter"), QString()}}, {}, "Hibás adat: cikkszam"},
        {{{1, QStringLiteral("jó"), QString()}, {2, QStringLiteral("a") + QChar(0), QString()}}, {}, "vezérlő karakter"},
        {{{1, QStringLiteral("jó"), QStringLiteral("x\ty")}}, {}, "megjegyzes: vezérlő karakter"},
        {{{1, QStringLiteral("jó"), QString()}}, [](qint64) { return false; }, "megállítva"},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.message);
        store::Transaction tx(db());
        try {
            store::copyRowsToServer(db(), QStringLiteral("leltarkorr"), fields, feed(f.rows), f.progress, QStringLiteral("megállítva"));
            ADD_FAILURE() << "copied";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.message))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(SqlInt(db(), QStringLiteral("SELECT COUNT(*) FROM leltarkorr"), -1), before);
}

// The lists' reads are answered from their indexes in the lists' own order on the server (a sort
// per keystroke or per block grows with the shop): the item list's name search, the document list
// newest first. A database whose list indexes came without the null order gets them rebuilt when
// it is opened.
TEST_F(ServerDatabase, ListIndexesGiveTheListsOrderAndOldOnesAreRebuiltOnOpen)
{
    const QString hu = store::nameOrderCollation(db());
    const QString nameSearch = QStringLiteral(
        "SELECT cikkszam, cikkszam_nev FROM cikkszam WHERE torolve = 'N' AND cikkszam_nev%1 >= 'T' "
        "AND cikkszam_nev%1 < 'U' ORDER BY cikkszam_nev%1 NULLS FIRST, cikkszam NULLS FIRST LIMIT 8").arg(hu);
    const auto plan = [&](const QString &query) {
        // Whatever the few rows of a test database would favour: only the shape of the plan counts.
        ExecSql(db(), QStringLiteral("SET enable_seqscan = off"));
        ExecSql(db(), QStringLiteral("SET enable_sort = off"));
        QSqlQuery q = store::run(db(), QStringLiteral("EXPLAIN ") + query);
        QStringList lines;
        while (q.next()) lines << q.value(0).toString();
        ExecSql(db(), QStringLiteral("RESET ALL"));
        return lines.join(u'\n');
    };
    const std::pair<QString, const char *> reads[] = {
        {nameSearch, "idx_cikkszam_nev_hu"},
        {QStringLiteral("SELECT mozgas FROM mozgas ORDER BY mozgas DESC NULLS LAST LIMIT 200"), "idx_mozg_desc"},
        {QStringLiteral("SELECT mozgas FROM mozgas WHERE mozgas > 5 ORDER BY mozgas NULLS FIRST LIMIT 200"), "idx_mozg_desc"},
    };
    for (const auto &[query, index] : reads) {
        const QString p = plan(query);
        EXPECT_TRUE(p.contains(QLatin1String(index)) && !p.contains(QStringLiteral("Sort"))) << p.toStdString();
    }

    ExecSql(db(), QStringLiteral("DROP INDEX idx_cikkszam_nev_hu"));
    ExecSql(db(), QStringLiteral("CREATE INDEX idx_cikkszam_nev_hu ON cikkszam (torolve, cikkszam_nev%1, cikkszam, kategoria, fiktiv, db)").arg(hu));
    QString p = plan(nameSearch);
    EXPECT_TRUE(p.contains(QStringLiteral("Sort"))) << "the old index gives the order by itself: " << p.toStdString();
    reopen();
    p = plan(nameSearch);
    EXPECT_TRUE(p.contains(QStringLiteral("idx_cikkszam_nev_hu")) && !p.contains(QStringLiteral("Sort"))) << p.toStdString();
}
