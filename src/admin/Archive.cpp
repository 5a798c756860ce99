/*
 * Archives a shop's data. A local data folder becomes a zip holding a consistent engine snapshot
 * of the database plus the folder's other regular files and links, while a server entry is handed
 * to the server's dump tool. ArchiveDataFolder picks the target and runs WriteArchive under the
 * user interface's long-running progress. On success it records today as the last archive in the
 * ini. WriteArchive collects the files, snapshots the database into a work folder beside the
 * target, builds and compresses the zip there with progress and cancel callbacks, and finally
 * renames it into place. g_dueAtStart is set when settings load and cleared by each successful
 * archive; it alone decides the offer at exit.
 */
#include "admin/Archive.h"

#include "admin/ArchiveLeftovers.h"
#include "admin/ServerArchive.h"
#include "store/ServerDatabase.h"

#include "base/IniFile.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Collation.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/OutputTarget.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace admin {

namespace {

const QString kSection = QStringLiteral("Archive");
// Set once by LoadArchiveSettings and only cleared afterwards, so the exit offer reflects whether
// archiving was due at start.
bool g_dueAtStart = false;

// A lone separator is kept because size must stay above 1: "/data//" becomes "/data", while "/"
// stays "/".
QString withoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    return p;
}

// The live file and its companions; the database goes in as the engine's own snapshot instead.
bool isDatabaseFile(const QString &relative)
{
    // Matched against the path relative to the data folder, so only these names at the folder's
    // top level are skipped; a same-named file in a subfolder still goes in.
    static const QSet<QString> names = {QStringLiteral("mirabox.db"), QStringLiteral("mirabox.db-wal"),
                                        QStringLiteral("mirabox.db-shm"), QStringLiteral("mirabox.db-journal"),
                                        QStringLiteral("mirabox.db.new")};
    return names.contains(relative);
}

const QString kSnapshotLabel = QStringLiteral("Pillanatkép készül az adatbázisról…");

// What the engine hears while it copies: the user's cancel, asked every tenth of a second, ends
// the copy (also while it waits for a writer's lock) instead of letting it run to the end.
struct SnapshotWatch {
    // The caller's callback, which must outlive the watch.
    const UserInteraction::Progress *progress;
    QElapsedTimer sinceAsked, waiting;
    bool cancelled = false;

    // Calls the callback at most once per 100 ms. Once it answers false the cancel sticks, and
    // later calls return true without asking again.
    bool ask()
    {
        if (!cancelled && (!sinceAsked.isValid() || sinceAsked.elapsed() >= 100)) {
            sinceAsked.start();
            cancelled = !(*progress)(kSnapshotLabel, -1);
        }
        return cancelled;
    }
};

// Installed as the engine's progress handler, called every 1000 virtual machine steps; a nonzero
// return interrupts the running statement.
int snapshotProgress(void *state) { return static_cast<SnapshotWatch *>(state)->ask() ? 1 : 0; }

// On a locked database the first attempt starts the wait clock. Returning 0 gives up, and the
// engine reports busy, on a cancel or after 15 s of waiting; otherwise it sleeps 50 ms and asks
// for another try.
int snapshotBusy(void *state, int attempt)
{
    auto *w = static_cast<SnapshotWatch *>(state);
    if (attempt == 0) w->waiting.start();
    if (w->ask() || w->waiting.elapsed() > 15000) return 0;
    ::usleep(50000);
    return 1;
}

// A consistent copy even while another program writes: one read transaction of the engine.
bool snapshotDatabase(const QString &dbFile, const QString &copy, QString *error, const UserInteraction::Progress &progress)
{
    // A fresh name per call, so repeated snapshots never collide in Qt's registry of named
    // connections.
    const QString conn = QStringLiteral("mirabox-archive-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    SnapshotWatch watch{&progress, {}, {}, false};
    {
        // Scoped so the connection object is gone before removeDatabase below, which expects no
        // live copies.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        d.setDatabaseName(dbFile);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open()) {
            *error = store::explainEngineError(d.lastError().text());
        } else {
            try {
                // When no native handle is returned, VACUUM INTO runs without the cancel and busy
                // handlers.
                sqlite3 *h = store::sqliteHandle(d);
                if (h) {
                    sqlite3_progress_handler(h, 1000, snapshotProgress, &watch);
                    sqlite3_busy_handler(h, snapshotBusy, &watch);
                }
                store::registerCollations(d);   // the copy rebuilds the name indexes
                store::run(d, QStringLiteral("VACUUM INTO ?"), {copy});
                // A cancel that arrives as the copy finishes still counts as failure.
                ok = !watch.ask();
            } catch (const DbError &e) {
                *error = e.message();
            }
            // A cancel replaces whatever error the interrupted statement raised, so the caller can
            // recognise kArchiveCancelled.
            if (watch.cancelled) *error = kArchiveCancelled;
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

QString zipError(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

bool addFile(zip_t *za, const QString &file, const QString &name, QString *error)
{
    const QByteArray path = QFile::encodeName(file);
    // The file is read only when zip_close runs; length 0 means up to the end of the file.
    zip_source_t *src = zip_source_file(za, path.constData(), 0, 0);
    if (!src) {
        *error = zipError(za);
        return false;
    }
    // A failed add leaves the source with us, so it is freed here; once added, the archive owns
    // it.
    const zip_int64_t idx = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        *error = zipError(za);
        return false;
    }
    if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9) < 0) {
        *error = zipError(za);
        return false;
    }
    return true;
}

// A link goes in as a link (its target path as content, the link type in the Unix attributes), so
// restoring gives the link back and nothing outside the folder is read through it.
bool addLink(zip_t *za, const QString &file, const QString &name, QString *error)
{
    // readlink writes at most the buffer's 4096 bytes and no terminator; left(n) keeps only what
    // it wrote.
    QByteArray raw(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(file).constData(), raw.data(), size_t(raw.size()));
    if (n < 0) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QByteArray content = raw.left(n);
    // At least one byte is allocated, so an empty target still has a valid pointer. The last
    // argument 1 hands the buffer to libzip; it is freed here only if the source is not made.
    void *copy = std::malloc(size_t(qMax<qsizetype>(content.size(), 1)));
    std::memcpy(copy, content.constData(), size_t(content.size()));
    zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(content.size()), 1);
    if (!src) {
        std::free(copy);
        *error = zipError(za);
        return false;
    }
    const zip_int64_t idx = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
        zip_source_free(src);
        *error = zipError(za);
        return false;
    }
    // The upper 16 bits of the external attributes hold the Unix mode, and S_IFLNK marks the entry
    // as a symbolic link.
    if (zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16) < 0) {
        *error = zipError(za);
        return false;
    }
    return true;
}

// The archive gets the mode a file the user saves would get, so the shop's other accounts can
// restore it (the temporary file it is built in is private).
void setUsualMode(const QString &path)
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once. For
    // example, mask 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

// Flushes the finished archive to disk before the rename, so the renamed target names data already
// written.
bool syncFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    if (::fsync(f.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// What zip_close reports while it compresses: the entry it is at (entries are compressed in the
// order they were added, each taking its share of the range) and the user's cancel.
struct ZipProgress {
    const UserInteraction::Progress *report;
    const QStringList *names;
    bool cancelled = false;
};

void zipProgress(zip_t *, double fraction, void *state)
{
    auto *z = static_cast<ZipProgress *>(state);
    if (z->cancelled || z->names->isEmpty()) return;
    const int n = int(z->names->size());
    // Picks the entry from the fraction: with 4 names, 0.5 gives i = 2, the third entry. The 1e-9
    // guards rounding at exact boundaries, and qBound keeps 1.0 on the last entry.
    const int i = qBound(0, int(fraction * n + 1e-9), n - 1);
    const QString label = QStringLiteral("Tömörítés (%1/%2): %3").arg(i + 1).arg(n).arg(z->names->at(i));
    // A false answer marks the cancel, which zipCancel reports to libzip at its next check.
    if (!(*z->report)(label, qBound(0, int(fraction * 100), 100))) z->cancelled = true;
}

int zipCancel(zip_t *, void *state) { return static_cast<ZipProgress *>(state)->cancelled ? 1 : 0; }

} // namespace

// ArchiveDataFolder compares messages against this text to tell a cancel from a failure.
const QString kArchiveCancelled = QStringLiteral("Az archiválás megszakítva, archívum nem készült.");

QString defaultArchiveFolder(const QString &workFolder) { return QDir(workFolder).filePath(QStringLiteral("Archiv")); }

void LoadArchiveSettings(const IniFile &ini, TBeall &b, const QDate &today)
{
    QString path = withoutTrailingSeparator(ini.readString(kSection, QStringLiteral("Path")));
    if (path.isEmpty() || !QFileInfo(path).isDir()) path = defaultArchiveFolder(b.workFolder);
    b.archivePath = path;
    // With no stored date, the last archive counts as ten days ago.
    b.lastArchive = ini.readDate(kSection, QStringLiteral("LastArchive"), today.addDays(-10));
    g_dueAtStart = b.archiveDue(today);
}

void SaveArchiveSettings(IniFile &ini, const TBeall &b)
{
    ini.writeString(kSection, QStringLiteral("Path"), b.archivePath);
}

bool WriteArchive(const QString &dataFolder, const QString &zipPath, QString *error, QStringList *leftOut,
                  const UserInteraction::Progress &progressIn)
{
    // A missing progress becomes one that never cancels, and error and leftOut get local targets,
    // so the code below writes to them without checks.
    const UserInteraction::Progress progress = progressIn ? progressIn : [](const QString &, int) { return true; };
    QString dummy;
    if (!error) error = &dummy;
    QStringList leftOutHere;
    if (!leftOut) leftOut = &leftOutHere;
    leftOut->clear();
    const QDir data(dataFolder);
    if (dataFolder.isEmpty() || !data.exists()) {
        *error = QStringLiteral("Nem létező adatbázis mappa: %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QString dbFile = store::databaseFile(data.absolutePath());
    *error = store::refusedTarget(zipPath, {dbFile});
    if (!error->isEmpty()) return false;
    const QFileInfo target(zipPath);
    const QString targetAbs = target.absoluteFilePath();
    // Work folders left beside the target by earlier killed runs are removed first.
    RemoveArchiveLeftovers(target.absolutePath());

    // Only regular files and links go in, and a file is tried without waiting: a named pipe or a
    // device would block the run for good. Whatever stays out is named afterwards.
    QStringList files, links;
    QDirIterator it(data.absolutePath(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // seen starts at 1, so progress is asked on every 256th entry.
    for (int seen = 1; it.hasNext(); ++seen) {
        const QString abs = it.next();
        const QString rel = data.relativeFilePath(abs);
        if (seen % 256 == 0 && !progress(QStringLiteral("Fájlok összegyűjtése…"), -1)) {
            *error = kArchiveCancelled;
            return false;
        }
        struct stat st {};
        // lstat does not follow links, so a link is seen as a link and not as its target.
        if (::lstat(QFile::encodeName(abs).constData(), &st) != 0) {
            *leftOut << QStringLiteral("%1 (%2)").arg(rel, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            links << rel;
            continue;
        }
        // Folders are only walked into. The database files give way to the snapshot, and the
        // target is skipped if it lies inside the data folder.
        if (S_ISDIR(st.st_mode) || isDatabaseFile(rel) || abs == targetAbs) continue;
        if (!S_ISREG(st.st_mode)) {
            *leftOut << QStringLiteral("%1 (nem közönséges fájl)").arg(rel);
            continue;
        }
        // O_NOFOLLOW fails if the path is now a link, and O_NONBLOCK keeps the open from waiting.
        // The file is only probed for readability, then closed.
        const int fd = ::open(QFile::encodeName(abs).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            *leftOut << QStringLiteral("%1 (%2)").arg(rel, QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        ::close(fd);
        files << rel;
    }
    // Sorting gives a stable entry order in the archive and in the left-out list.
    files.sort();
    links.sort();
    leftOut->sort();

    // The snapshot and the archive are made in a folder of the run's own beside the target, so the
    // target appears whole or not at all, and a killed run's leftovers are found next time.
    ArchiveWorkFolder work;
    if (!work.create(targetAbs, error)) return false;
    QString snapshot;
    // Without a database file, the archive holds only the other files.
    if (QFileInfo::exists(dbFile)) {
        snapshot = work.filePath(QStringLiteral("mirabox.db"));
        if (!progress(kSnapshotLabel, -1)) {
            *error = kArchiveCancelled;
            return false;
        }
        if (!snapshotDatabase(dbFile, snapshot, error, progress)) return false;
    }
    const QString partPath = work.filePath(QStringLiteral("archive.zip"));

    int zerr = 0;
    zip_t *za = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        *error = store::writeFailure(targetAbs, QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    QStringList names;
    // Kept in the order the entries are added, which zipProgress relies on to name the entry being
    // compressed.
    if (!snapshot.isEmpty()) names << QStringLiteral("mirabox.db");
    names << files << links;
    // Adding stops at the first failure, and zip_discard drops the unfinished archive without
    // writing it.
    bool ok = snapshot.isEmpty() || addFile(za, snapshot, QStringLiteral("mirabox.db"), error);
    for (int i = 0; ok && i < files.size(); ++i) ok = addFile(za, data.filePath(files[i]), files[i], error);
    for (int i = 0; ok && i < links.size(); ++i) ok = addLink(za, data.filePath(links[i]), links[i], error);
    if (!ok) {
        zip_discard(za);
        return false;
    }
    // The compression itself happens in zip_close: its callbacks carry the progress and the cancel.
    ZipProgress zp{&progress, &names};
    // A cancel at this first prompt skips zip_close entirely. The progress callback fires at each
    // 0.2% of progress.
    if (!progress(QStringLiteral("Tömörítés…"), 0)) zp.cancelled = true;
    zip_register_progress_callback_with_state(za, 0.002, zipProgress, nullptr, &zp);
    zip_register_cancel_callback_with_state(za, zipCancel, nullptr, &zp);
    if (zp.cancelled || zip_close(za) != 0) {
        *error = zp.cancelled ? kArchiveCancelled : store::writeFailure(targetAbs, zipError(za));
        zip_discard(za);
        return false;
    }
    // Mode, then sync, then rename: the target only appears once the archive is complete on disk.
    setUsualMode(partPath);
    if (!syncFile(partPath, error)) return false;
    // rename() replaces an existing archive of the same name in one step.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(targetAbs).constData()) != 0) {
        *error = store::writeFailure(targetAbs, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// A server database goes into the archive folder as the server's own dump.
static bool archiveServer(const QString &entry, const QString &folder, IniFile &ini, TBeall &b, const QDate &today)
{
    // Without pg_dump, WriteServerArchive is called with an empty target, and the message it
    // leaves in err is shown to the user.
    if (serverDumpTool(QStringLiteral("pg_dump")).isEmpty()) {
        QString err;
        WriteServerArchive(entry, QString(), &err);
        ui().error(err);
        return false;
    }
    const QString suggested = QDir(folder).filePath(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dump"));
    QString chosen = ui().saveFileName(QStringLiteral("Adatbázis mentése"), QStringLiteral("PostgreSQL mentések (*.dump)"), suggested);
    if (chosen.isEmpty()) return false;
    // A name without a suffix gets ".dump": "mentes" becomes "mentes.dump", while "mentes.bak"
    // keeps its suffix.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".dump");
    QString err;
    if (!WriteServerArchive(entry, chosen, &err)) {
        ui().error(QStringLiteral("Hiba az archiválás közben\n") + err);
        return false;
    }
    // The date is stored and saved only after the dump succeeds.
    b.lastArchive = today;
    ini.writeDate(kSection, QStringLiteral("LastArchive"), today);
    ini.save();
    g_dueAtStart = false;
    return true;
}

bool ArchiveDataFolder(const QString &dataFolder, ArchiveCaller caller, IniFile &ini, TBeall &b, const QDate &today)
{
    QString folder = withoutTrailingSeparator(b.archivePath);
    // An unusable path is reset to the default folder, created, and written to the ini, which is
    // saved only when an archive succeeds.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ui().error(QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."));
        folder = defaultArchiveFolder(b.workFolder);
        QDir().mkpath(folder);
        b.archivePath = folder;
        ini.writeString(kSection, QStringLiteral("Path"), folder);
    }
    if (store::isServerEntry(dataFolder)) return archiveServer(dataFolder, folder, ini, b, today);
    const QString suggested = QDir(folder).filePath(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
    // The two callers differ only in the dialog's title and filter text.
    QString chosen = caller == ArchiveCaller::MainWindow
        ? ui().saveFileName(QStringLiteral("Adatbázis mentése"), QStringLiteral("ZIP archívumok (*.zip)"), suggested)
        : ui().saveFileName(QString(), QStringLiteral("ZIP archivumok (*.zip)"), suggested);
    if (chosen.isEmpty()) return false;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".zip");

    QString err;
    QStringList leftOut;
    // The progress callback given by runLong carries WriteArchive's progress and the user's
    // cancel.
    const bool written = ui().runLong(QStringLiteral("Adatbázis archiválása"), [&](const UserInteraction::Progress &p) {
        return WriteArchive(dataFolder, chosen, &err, &leftOut, p);
    });
    if (!written) {
        // A cancel is a warning, while other failures are errors.
        if (err == kArchiveCancelled) ui().warning(err);
        else ui().error(QStringLiteral("Hiba az archiválás közben\n") + err);
        return false;
    }
    // The archive is still written; the skipped files are named so the user knows what is missing.
    if (!leftOut.isEmpty())
        ui().warning(QStringLiteral("Az archívum elkészült, de ezek kimaradtak belőle (nem olvasható vagy nem közönséges fájlok):\n")
                     + leftOut.join(u'\n'));
    b.lastArchive = today;
    ini.writeDate(kSection, QStringLiteral("LastArchive"), today);
    ini.save();
    g_dueAtStart = false;
    return true;
}

bool ArchiveDueAtExit() { return g_dueAtStart; }

void OfferArchiveAtExit()
{
    // Nothing is offered unless archiving was due at start and a database was chosen.
    if (!ArchiveDueAtExit() || Beall().databaseFolder.isEmpty()) return;
    if (ui().question(QStringLiteral("Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?"),
                      QStringLiteral("Kérdés")))
        ArchiveDataFolder(Beall().databaseFolder, ArchiveCaller::MainWindow, programIni(), Beall());
}

} // namespace admin
