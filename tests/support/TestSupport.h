#pragma once
// Shared test fixtures: every test gets its own temporary folder and database.
#include "store/Settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh database with the seed rows, opened as the program's default connection. With
// MIRABOX_TEST_PG set to a server entry (postgresql://host:port/maintenance-db?user=…) each test
// gets its own database on that server instead of a file in its folder.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Scratch folder of the test (also the database folder on the embedded engine).
    QString folder() const { return m_dir.path(); }
    // What opens this test's database from another connection or process: the folder or the
    // server entry.
    QString databaseEntry() const { return m_entry.isEmpty() ? folder() : m_entry; }
    QSqlDatabase db() const;
    // Reopens the default connection (after another process wrote, or to test durability).
    void reopen();
    QTemporaryDir m_dir;
    QString m_entry;
};

// A new, empty database on the test server (entry form), dropped at the end of the run.
QString newServerDatabase();

// Whether the tests run against a server (MIRABOX_TEST_PG); tests of the file itself skip then.
bool onServer();
#define SKIP_ON_SERVER() \
    do { if (testsupport::onServer()) GTEST_SKIP() << "the database file itself"; } while (0)

// Makes the engine refuse a write with the message, to prove that a flow rolls back: a trigger
// "timing" ("BEFORE INSERT", "BEFORE UPDATE OF sor") on the table, firing when the condition on
// NEW/OLD holds (always when empty).
void injectFailure(const QSqlDatabase &d, const QString &name, const QString &timing, const QString &table,
                   const QString &when, const QString &message);
void removeFailure(const QSqlDatabase &d, const QString &name, const QString &table);

// Path of a file in the source tree (test data).
QString sourcePath(const QString &relative);

// The global settings record as it was when the scope began, put back when it ends, so a test
// may change any setting without restoring each by hand.
class SettingsScope {
public:
    SettingsScope() : m_saved(Beall()) {}
    ~SettingsScope() { Beall() = m_saved; }
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;

private:
    TBeall m_saved;
};

} // namespace testsupport
