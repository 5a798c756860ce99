/*
 * Keeps a mutex-guarded map from connection name to database file path. refusedTarget first drops
 * entries whose connection Qt no longer knows, adds the caller's extra files, and resolves the
 * target through links and folders. It then compares the target with each file and its companions,
 * first by path and then by device and inode. writeFailure picks the first matching cause of a
 * failed write.
 */
#include "store/OutputTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <sys/stat.h>

namespace store {

namespace {

// Written at every open, read by writers on any thread.
struct OpenFiles {
    QMutex mutex;
    QHash<QString, QString> byConnection;
};

OpenFiles &openFiles()
{
    // A function-local static, built on first use; its initialisation is thread-safe under C++11.
    static OpenFiles f;
    return f;
}

// The empty suffix makes the database file itself the first candidate.
const char *const kCompanions[] = {"", "-wal", "-shm", "-journal"};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Where a write to path lands: links followed (a dangling one too, a write would create its
// target), the folder made canonical.
QString landingPath(const QString &path)
{
    QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The hop limit ends a link loop; after 40 hops the last target reached is used.
    for (int hops = 0; fi.isSymLink() && hops < 40; ++hops) fi.setFile(fi.symLinkTarget());
    if (fi.exists()) return fi.canonicalFilePath();
    // A target that does not exist has no canonical path, so its folder is made canonical instead;
    // if the folder is missing too, the absolute path is kept.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + u'/' + fi.fileName();
}

// stat follows links, and st_dev plus st_ino identify one file under any of its hard-linked names.
bool statOf(const QString &path, struct stat &st) { return ::stat(QFile::encodeName(path).constData(), &st) == 0; }

} // namespace

void noteDatabaseFile(const QString &connection, const QString &file)
{
    const QFileInfo fi(file);
    const QString canonical = fi.canonicalFilePath();
    QMutexLocker lock(&openFiles().mutex);
    // A file not yet on disk has an empty canonical path, so the absolute path is stored.
    openFiles().byConnection.insert(connection, canonical.isEmpty() ? fi.absoluteFilePath() : canonical);
}

QString refusedTarget(const QString &path, const QStringList &alsoDatabases)
{
    if (path.isEmpty()) return {};
    QStringList files;
    {
        QMutexLocker lock(&openFiles().mutex);
        auto &all = openFiles().byConnection;
        // This pruning is what makes an entry lapse; erase returns the following iterator.
        for (auto it = all.begin(); it != all.end();) it = QSqlDatabase::contains(it.key()) ? std::next(it) : all.erase(it);
        // The paths are copied so the file checks below run without holding the mutex.
        files = all.values();
    }
    for (const QString &f : alsoDatabases) {
        const QFileInfo fi(f);
        files << (fi.exists() ? fi.canonicalFilePath() : landingPath(f));
    }
    const QString target = landingPath(path);
    struct stat ts {};
    // When the target does not exist, only the path comparison can match.
    const bool targetExists = statOf(target, ts);
    for (const QString &db : std::as_const(files)) {
        for (const char *suffix : kCompanions) {
            const QString file = db + QLatin1String(suffix);
            struct stat fs {};
            const bool same = target == file
                || (targetExists && statOf(file, fs) && fs.st_dev == ts.st_dev && fs.st_ino == ts.st_ino);
            if (same)
                return QStringLiteral("Ide nem írható: %1\r\nEz a megnyitott adatbázis fájlja (%2). Válasszon másik fájlt.")
                    .arg(native(path), native(file));
        }
    }
    return {};
}

QString writeFailure(const QString &path, const QString &systemText)
{
    const QFileInfo fi(path);
    const QFileInfo folder(fi.absolutePath());
    QString sentence;
    // Checked in order: a folder of that name, a missing folder, missing write rights, then a
    // plain failure.
    if (fi.isDir()) sentence = QStringLiteral("A megadott név egy mappáé, nem fájlé: %1").arg(native(path));
    else if (!folder.isDir()) sentence = QStringLiteral("A mappa nem létezik: %1").arg(native(folder.absoluteFilePath()));
    else if (!folder.isWritable() || (fi.exists() && !fi.isWritable())) sentence = QStringLiteral("Nincs írási jog ide: %1").arg(native(path));
    else sentence = QStringLiteral("A fájl nem írható: %1").arg(native(path));
    return systemText.isEmpty() ? sentence : sentence + QStringLiteral("\r\n(") + systemText + u')';
}

} // namespace store
