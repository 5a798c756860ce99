// Every writer of a user-chosen file refuses a file of the open database, however the name
// reaches it (directly, a companion file, a link, a dangling link, a relative name, a hard link),
// and leaves the database whole; a plain file beside it is written.
#include "TestSupport.h"

#include "admin/Archive.h"
#include "app/ReportCommand.h"
#include "reports/engine/PdfOutput.h"
#include "reports/export/DelimitedExport.h"
#include "reports/export/XlsxExport.h"
#include "sqlwindow/SqlFile.h"
#include "store/Database.h"
#include "store/OutputTarget.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <unistd.h>

namespace {

// folder() holds the open database. elsewhere is a separate temporary folder for the links and the
// plain outputs, so none of them sits in the database folder.
class OutputTargets : public testsupport::DbTest {
protected:
    QString databaseFile() const { return store::databaseFile(folder()); }
    QByteArray header() const
    {
        QFile f(databaseFile());
        return f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
    }
    QTemporaryDir elsewhere;
};

} // namespace

TEST_F(OutputTargets, EveryWriterRefusesTheOpenDatabaseByAnyName)
{
    SKIP_ON_SERVER();
    const QString dbFile = databaseFile();
    ASSERT_TRUE(QFileInfo::exists(dbFile + QStringLiteral("-wal")));   // the engine's log beside the live file
    const QDir out(elsewhere.path());
    // The symbolic link gives a second name for the live database file.
    ASSERT_TRUE(QFile::link(dbFile, out.filePath(QStringLiteral("link.pdf"))));
    // This link's target is the database's -journal name, so a check that only follows links to
    // existing files would let it through.
    ASSERT_TRUE(QFile::link(dbFile + QStringLiteral("-journal"), out.filePath(QStringLiteral("dangling.csv"))));
    // QFile::link makes symbolic links only, so the hard link comes from POSIX link(), which
    // returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(dbFile).constData(), QFile::encodeName(out.filePath(QStringLiteral("hard.xlsx"))).constData()), 0);
    // The last two names reach the database file only after resolution: one relative to the
    // current folder, one through Kepek/.., so raw string comparison cannot catch them.
    const QStringList refused = {
        dbFile,
        dbFile + QStringLiteral("-wal"),
        dbFile + QStringLiteral("-shm"),
        out.filePath(QStringLiteral("link.pdf")),
        out.filePath(QStringLiteral("dangling.csv")),
        out.filePath(QStringLiteral("hard.xlsx")),
        QDir::current().relativeFilePath(dbFile),
        folder() + QStringLiteral("/Kepek/../mirabox.db"),
    };
    const QByteArray before = header();
    ASSERT_TRUE(before.startsWith("SQLite format 3"));

    // Each writer: true when it wrote, else the reason it gave.
    using Writer = std::function<bool(const QString &path, QString &reason)>;
    const QString select = QStringLiteral("SELECT mert FROM mert");
    // Each entry maps a writer's own error channel onto one shape: a thrown ReportError, an
    // ExportResult, an out-parameter, or a return code with stderr.
    const struct {
        const char *name;
        Writer write;
    } writers[] = {
        {"pdf", [](const QString &path, QString &reason) {
             // A refusal may surface as ReportError from either the constructor or commit(), so
             // both sit inside the try.
             try {
                 reports::PdfDocument doc(path);
                 doc.commit();
                 return true;
             } catch (const reports::ReportError &e) {
                 reason = e.message();
                 return false;
             }
         }},
        {"delimited", [&](const QString &path, QString &reason) {
             reports::QueryRowSource rows(db(), select);
             const reports::ExportResult r = reports::writeDelimited(rows, path, {});
             reason = r.error;
             return r.ok;
         }},
        {"xlsx", [&](const QString &path, QString &reason) {
             reports::QueryRowSource rows(db(), select);
             const reports::ExportResult r = reports::writeXlsx(rows, path, {});
             reason = r.error;
             return r.ok;
         }},
        {"sql", [](const QString &path, QString &reason) { return sqlwindow::writeSqlFile(path, QStringLiteral("SELECT 1"), &reason); }},
        {"archive", [&](const QString &path, QString &reason) { return admin::WriteArchive(folder(), path, &reason); }},
        {"command line", [&](const QString &path, QString &reason) {
             QString o, e;
             QTextStream os(&o), es(&e);
             const int rc = RunReportCommand({"--report", "qrUgyfel", "--pdf", path, "--database", folder()}, elsewhere.path(), os, es);
             reason = e;
             return rc == 0;
         }},
    };
    QFile(out.filePath(QStringLiteral("QTX_Mirabox.ini"))).open(QIODevice::WriteOnly);
    for (const auto &w : writers) {
        for (const QString &target : refused) {
            SCOPED_TRACE(std::string(w.name) + " -> " + target.toStdString());
            QString reason;
            // Every refused name must fail with both parts of the Hungarian sentence. ASSERT_EQ
            // then ends the test at the first change to the database header.
            EXPECT_FALSE(w.write(target, reason));
            EXPECT_TRUE(reason.contains(QStringLiteral("Ide nem írható: ")) && reason.contains(QStringLiteral("megnyitott adatbázis")))
                << reason.toStdString();
            ASSERT_EQ(header(), before);
        }
        QString reason;
        // The plain file sits beside the links, named per writer so the outputs do not overwrite
        // one another. This shows the refusal follows the target file, not its folder.
        const QString plain = out.filePath(QStringLiteral("ok-") + QLatin1String(w.name));
        EXPECT_TRUE(w.write(plain, reason)) << w.name << ": " << reason.toStdString();
        EXPECT_TRUE(QFileInfo::exists(plain)) << w.name;
    }
    // beallit still has its one row, so the database still reads after every attempt.
    EXPECT_EQ(SqlInt(QStringLiteral("SELECT COUNT(*) FROM beallit"), 0), 1);

    // A database no longer open is an ordinary file again.
    QSqlDatabase other = store::openDatabase(elsewhere.filePath(QStringLiteral("masik")), QStringLiteral("other"));
    const QString otherFile = store::databaseFile(elsewhere.filePath(QStringLiteral("masik")));
    // refusedTarget returns a reason or an empty string. While open, the second database is
    // refused like the fixture's.
    EXPECT_FALSE(store::refusedTarget(otherFile).isEmpty());
    other = QSqlDatabase();
    store::closeDatabase(QStringLiteral("other"));
    EXPECT_TRUE(store::refusedTarget(otherFile).isEmpty());
}
