/*
 * Gives DbTest either a database file or, when MIRABOX_TEST_PG holds a server URL, a PostgreSQL
 * database of its own. On the server, each test copies a template that is built once per process,
 * working through an admin connection that is opened lazily. DbTest::TearDown drops the test's
 * copy, and a gtest global environment drops the template and every database made by
 * newServerDatabase after the last test. Database names carry the process id, so concurrent runs
 * do not collide. injectFailure and removeFailure add and drop a trigger that aborts writes, in
 * PostgreSQL or SQLite form.
 */
#include "TestSupport.h"

#include "store/Database.h"
#include "store/Dialect.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QUrl>

namespace testsupport {

namespace {

// A separate connection name keeps admin statements off the test's default connection.
const QString kAdminConnection = QStringLiteral("mirabox-test-admin");

QString serverBase() { return qEnvironmentVariable("MIRABOX_TEST_PG"); }

QString serverEntryFor(const QString &database)
{
    QUrl url(serverBase());
    url.setPath(u'/' + database);
    return url.toString();
}

QSqlDatabase admin()
{
    // false avoids opening here; the connection is reopened when it is missing or closed.
    QSqlDatabase d = QSqlDatabase::database(kAdminConnection, false);
    if (!d.isValid() || !d.isOpen()) d = store::connectServer(serverBase(), kAdminConnection);
    return d;
}

QString templateName() { return QStringLiteral("mbt_tpl_%1").arg(QCoreApplication::applicationPid()); }

// Every test copies one prepared database: building the layout and the seed rows once per run
// keeps the server suite as quick as the file one.
void ensureTemplate()
{
    // made is set only after every step succeeds, so if a step throws, the next test tries again.
    static bool made = false;
    if (made) return;
    // Dropping first removes a leftover from an earlier process that had the same pid; FORCE ends
    // any sessions still on it.
    store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(templateName()));
    store::run(admin(), QStringLiteral("CREATE DATABASE %1").arg(templateName()));
    // Opening it through the program's normal path fills the layout and seed rows, and it must be
    // closed again because PostgreSQL will not copy a template that has connections.
    store::openServerDatabase(serverEntryFor(templateName()), QStringLiteral("mirabox-test-template"));
    store::closeDatabase(QStringLiteral("mirabox-test-template"));
    made = true;
}

// A function-local static exists before first use, and ServerCleanup reads the same list.
QStringList &extraDatabases()
{
    static QStringList names;
    return names;
}

class ServerCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Nothing is done on file runs, or on server runs in which no test ever opened the admin
        // connection.
        if (!onServer() || !QSqlDatabase::contains(kAdminConnection)) return;
        // A failed drop is swallowed so that the admin connection still gets closed.
        try {
            store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(templateName()));
            for (const QString &name : extraDatabases())
                store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const DbError &) {
        }
        store::closeDatabase(kAdminConnection);
    }
};
// Registered during static initialization; gtest takes ownership and runs TearDown after all
// tests.
[[maybe_unused]] const auto *kCleanup = ::testing::AddGlobalTestEnvironment(new ServerCleanup);

} // namespace

QString newServerDatabase()
{
    // Numbered from the list size, so the first call makes mbt_<pid>_ures1.
    const QString name = QStringLiteral("mbt_%1_ures%2").arg(QCoreApplication::applicationPid()).arg(extraDatabases().size() + 1);
    store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    store::run(admin(), QStringLiteral("CREATE DATABASE %1").arg(name));
    // Recorded only after CREATE succeeded, so cleanup drops only databases that exist.
    extraDatabases() << name;
    return serverEntryFor(name);
}

bool onServer() { return !serverBase().isEmpty(); }

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    if (onServer()) {
        // Counts across every DbTest in the process, giving mbt_<pid>_1, mbt_<pid>_2, and so on.
        static int serial = 0;
        ensureTemplate();
        const QString name = QStringLiteral("mbt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        store::run(admin(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName()));
        m_entry = serverEntryFor(name);
    }
    store::openDatabase(databaseEntry(), store::defaultConnectionName());
}

void DbTest::TearDown()
{
    // Closed before the drop, so the forced drop has no session of ours to end.
    store::closeDatabase(store::defaultConnectionName());
    if (!m_entry.isEmpty())
        store::run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QUrl(m_entry).path().mid(1)));
}

QSqlDatabase DbTest::db() const { return store::db(); }

void DbTest::reopen()
{
    store::closeDatabase(store::defaultConnectionName());
    store::openDatabase(databaseEntry(), store::defaultConnectionName());
}

void injectFailure(const QSqlDatabase &d, const QString &name, const QString &timing, const QString &table,
                   const QString &when, const QString &message)
{
    // An empty condition makes the trigger fire on every row.
    const QString cond = when.isEmpty() ? QStringLiteral("TRUE") : when;
    // Name, condition and message are pasted into the SQL as they are, so the message must hold no
    // single quote.
    if (store::isPostgres(d)) {
        // With name f, timing "BEFORE INSERT" and table t, this makes f_fn() and then CREATE
        // TRIGGER f BEFORE INSERT ON t FOR EACH ROW EXECUTE FUNCTION f_fn(); RETURN NEW lets rows
        // through when the condition is false.
        store::run(d, QStringLiteral("CREATE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                     "IF %2 THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $$")
                          .arg(name, cond, message));
        store::run(d, QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_fn()").arg(name, timing, table));
    } else {
        // SQLite needs no function: the condition goes into WHEN and RAISE(ABORT) fails the
        // statement.
        store::run(d, QStringLiteral("CREATE TRIGGER %1 %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                          .arg(name, timing, table, cond, message));
    }
}

void removeFailure(const QSqlDatabase &d, const QString &name, const QString &table)
{
    // PostgreSQL names triggers per table, so ON table is required there.
    store::run(d, store::isPostgres(d) ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table) : QStringLiteral("DROP TRIGGER %1").arg(name));
}

QString sourcePath(const QString &relative)
{
#ifdef MIRABOX_SOURCE_DIR
    // The literals are joined at compile time; without the define, the path stays relative to the
    // working directory.
    return QStringLiteral(MIRABOX_SOURCE_DIR "/") + relative;
#else
    return relative;
#endif
}

} // namespace testsupport
