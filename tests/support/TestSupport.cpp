#include "TestSupport.h"

#include "store/Database.h"
#include "store/Sql.h"

namespace testsupport {

void DbTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    store::openDatabase(m_dir.path(), store::defaultConnectionName());
}

void DbTest::TearDown() { store::closeDatabase(store::defaultConnectionName()); }

QSqlDatabase DbTest::db() const { return store::db(); }

void DbTest::reopen()
{
    store::closeDatabase(store::defaultConnectionName());
    store::openDatabase(m_dir.path(), store::defaultConnectionName());
}

QString sourcePath(const QString &relative)
{
#ifdef MIRABOX_SOURCE_DIR
    return QStringLiteral(MIRABOX_SOURCE_DIR "/") + relative;
#else
    return relative;
#endif
}

} // namespace testsupport
