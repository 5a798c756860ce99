#pragma once
// Shared test fixtures: every test gets its own temporary folder and database.
#include "store/Settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A fresh database with the seed rows, opened as the program's default connection.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return m_dir.path(); }
    QSqlDatabase db() const;
    // Reopens the default connection (after another process wrote, or to test durability).
    void reopen();
    QTemporaryDir m_dir;
};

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
