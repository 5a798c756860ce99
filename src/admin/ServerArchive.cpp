/*
 * Runs the PostgreSQL client tools to write and load custom-format archives of a server database.
 * Both entry points first validate the server entry and turn a thrown DbError into the error text.
 * Both then go through runTool, which locates the tool with serverDumpTool and waits for it to
 * finish. Writing dumps into a fresh work folder and renames the finished file onto the target
 * only after pg_dump succeeds.
 */
#include "admin/ServerArchive.h"

#include "admin/ArchiveLeftovers.h"
#include "store/OutputTarget.h"

#include "store/ServerDatabase.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace admin {

namespace {

const QString kNoTools = QStringLiteral(
    "A PostgreSQL ügyfélprogramjai (pg_dump, pg_restore) nincsenek telepítve ezen a gépen.\r\n"
    "A szerveren tárolt adatbázis mentése a szerver feladata: kérd meg a rendszergazdát, "
    "vagy telepítsd a postgresql-client csomagot.");

// Runs a client tool with the entry as its connection URI; a password typed this session goes in
// the environment only.
bool runTool(const QString &tool, const QStringList &args, const QString &serverEntry, QString *error)
{
    // An empty path means neither PATH nor the versioned folders hold the tool, so the user gets
    // the install hint instead of a process error.
    const QString path = serverDumpTool(tool);
    if (path.isEmpty()) {
        *error = kNoTools;
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString password = store::sessionPassword(serverEntry);
    // Nothing is inserted when this session has no password for the entry, and the system
    // environment is then passed unchanged.
    if (!password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), password);
    p.setProcessEnvironment(env);
    p.start(path, args);
    // A dump of a big shop takes minutes: no limit, the server's own timeouts apply.
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // A failure to start, a crash and a non-zero exit all end here. The tool's trimmed stderr,
        // passed through explainEngineError, is preferred, and errorString is used only when
        // stderr is empty.
        const QString out = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = QStringLiteral("%1: %2").arg(tool, out.isEmpty() ? p.errorString() : store::explainEngineError(out));
        return false;
    }
    return true;
}

} // namespace

QString serverDumpTool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        // Debian keeps the versioned tools outside PATH when only the server is installed.
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString &v : versions) {
            const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
            if (QFileInfo(candidate).isExecutable()) return candidate;
        }
    }
    return path;
}

bool WriteServerArchive(const QString &serverEntry, const QString &dumpPath, QString *error)
{
    try {
        store::parseServerEntry(serverEntry);
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    *error = store::refusedTarget(dumpPath);
    if (!error->isEmpty()) return false;
    const QString target = QFileInfo(dumpPath).absoluteFilePath();
    // Leftovers of earlier archive runs in the target's folder are removed before a new work
    // folder is made there.
    RemoveArchiveLeftovers(QFileInfo(target).absolutePath());
    ArchiveWorkFolder work;
    if (!work.create(target, error)) return false;
    const QString tmp = work.filePath(QStringLiteral("archive.dump"));
    if (!runTool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                             QStringLiteral("--file=") + tmp, QStringLiteral("--dbname=") + serverEntry},
                 serverEntry, error))
        return false;
    // rename() replaces an older dump of that name in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = store::writeFailure(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool RestoreServerArchive(const QString &dumpPath, const QString &serverEntry, QString *error)
{
    try {
        store::parseServerEntry(serverEntry);
    } catch (const DbError &e) {
        *error = e.message();
        return false;
    }
    if (!QFileInfo(dumpPath).isFile()) {
        *error = QStringLiteral("A mentés nem található: %1").arg(QDir::toNativeSeparators(dumpPath));
        return false;
    }
    // With --single-transaction and --exit-on-error, the first failing statement rolls back the
    // whole load, so the database is left as it was.
    return runTool(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--single-transaction"),
                                                  QStringLiteral("--exit-on-error"), QStringLiteral("--dbname=") + serverEntry, dumpPath},
                   serverEntry, error);
}

} // namespace admin
