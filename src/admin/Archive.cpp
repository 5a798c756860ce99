#include "admin/Archive.h"

#include "admin/ServerArchive.h"
#include "store/ServerDatabase.h"

#include "base/IniFile.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Collation.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace admin {

namespace {

const QString kSection = QStringLiteral("Archive");
bool g_dueAtStart = false;

QString withoutTrailingSeparator(QString p)
{
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
    return p;
}

// The live file and its companions; the database goes in as the engine's own snapshot instead.
bool isDatabaseFile(const QString &relative)
{
    static const QSet<QString> names = {QStringLiteral("mirabox.db"), QStringLiteral("mirabox.db-wal"),
                                        QStringLiteral("mirabox.db-shm"), QStringLiteral("mirabox.db-journal"),
                                        QStringLiteral("mirabox.db.new")};
    return names.contains(relative);
}

// A consistent copy even while another program writes: one read transaction of the engine.
bool snapshotDatabase(const QString &dbFile, const QString &copy, QString *error)
{
    const QString conn = QStringLiteral("mirabox-archive-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        d.setDatabaseName(dbFile);
        d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=15000"));
        if (!d.open()) {
            *error = store::explainEngineError(d.lastError().text());
        } else {
            try {
                store::registerCollations(d);   // the copy rebuilds the name indexes
                store::run(d, QStringLiteral("VACUUM INTO ?"), {copy});
                ok = true;
            } catch (const DbError &e) {
                *error = e.message();
            }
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
    zip_source_t *src = zip_source_file(za, path.constData(), 0, 0);
    if (!src) {
        *error = zipError(za);
        return false;
    }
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
    QByteArray raw(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(file).constData(), raw.data(), size_t(raw.size()));
    if (n < 0) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QByteArray content = raw.left(n);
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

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
    const int i = qBound(0, int(fraction * n + 1e-9), n - 1);
    const QString label = QStringLiteral("Tömörítés (%1/%2): %3").arg(i + 1).arg(n).arg(z->names->at(i));
    if (!(*z->report)(label, qBound(0, int(fraction * 100), 100))) z->cancelled = true;
}

int zipCancel(zip_t *, void *state) { return static_cast<ZipProgress *>(state)->cancelled ? 1 : 0; }

} // namespace

const QString kArchiveCancelled = QStringLiteral("Az archiválás megszakítva, archívum nem készült.");

QString defaultArchiveFolder(const QString &workFolder) { return QDir(workFolder).filePath(QStringLiteral("Archiv")); }

void LoadArchiveSettings(const IniFile &ini, TBeall &b, const QDate &today)
{
    QString path = withoutTrailingSeparator(ini.readString(kSection, QStringLiteral("Path")));
    if (path.isEmpty() || !QFileInfo(path).isDir()) path = defaultArchiveFolder(b.workFolder);
    b.archivePath = path;
    b.lastArchive = ini.readDate(kSection, QStringLiteral("LastArchive"), today.addDays(-10));
    g_dueAtStart = b.archiveDue(today);
}

void SaveArchiveSettings(IniFile &ini, const TBeall &b)
{
    ini.writeString(kSection, QStringLiteral("Path"), b.archivePath);
}

bool WriteArchive(const QString &dataFolder, const QString &zipPath, QString *error, QStringList *unreadable,
                  const UserInteraction::Progress &progressIn)
{
    const UserInteraction::Progress progress = progressIn ? progressIn : [](const QString &, int) { return true; };
    QString dummy;
    if (!error) error = &dummy;
    QStringList skippedHere;
    if (!unreadable) unreadable = &skippedHere;
    unreadable->clear();
    const QDir data(dataFolder);
    if (dataFolder.isEmpty() || !data.exists()) {
        *error = QStringLiteral("Nem létező adatbázis mappa: %1").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QFileInfo target(zipPath);
    const QString targetAbs = target.absoluteFilePath();

    // Links are listed but not followed; a stray file that cannot be read is left out and named
    // afterwards rather than failing the archive of the database beside it.
    QStringList files, links;
    QDirIterator it(data.absolutePath(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString abs = it.next();
        const QFileInfo fi(abs);
        const QString rel = data.relativeFilePath(abs);
        if (fi.isSymLink()) {
            links << rel;
            continue;
        }
        if (fi.isDir() || isDatabaseFile(rel) || fi.absoluteFilePath() == targetAbs) continue;
        QFile probe(abs);
        if (!probe.open(QIODevice::ReadOnly)) {
            *unreadable << rel;
            continue;
        }
        files << rel;
    }
    files.sort();
    links.sort();
    unreadable->sort();

    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        *error = tmp.errorString();
        return false;
    }
    const QString dbFile = store::databaseFile(data.absolutePath());
    QString snapshot;
    if (QFileInfo::exists(dbFile)) {
        snapshot = tmp.filePath(QStringLiteral("mirabox.db"));
        if (!progress(QStringLiteral("Pillanatkép készül az adatbázisról…"), -1)) {
            *error = kArchiveCancelled;
            return false;
        }
        if (!snapshotDatabase(dbFile, snapshot, error)) return false;
    }

    // Built beside the target under a name of its own, so the target appears whole or not at all.
    QTemporaryFile part(target.absolutePath() + u'/' + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!part.open()) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(targetAbs), part.errorString());
        return false;
    }
    const QString partPath = part.fileName();
    part.close();

    int zerr = 0;
    zip_t *za = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, zerr);
        *error = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    QStringList names;
    if (!snapshot.isEmpty()) names << QStringLiteral("mirabox.db");
    names << files << links;
    bool ok = snapshot.isEmpty() || addFile(za, snapshot, QStringLiteral("mirabox.db"), error);
    for (int i = 0; ok && i < files.size(); ++i) ok = addFile(za, data.filePath(files[i]), files[i], error);
    for (int i = 0; ok && i < links.size(); ++i) ok = addLink(za, data.filePath(links[i]), links[i], error);
    if (!ok) {
        zip_discard(za);
        return false;
    }
    // The compression itself happens in zip_close: its callbacks carry the progress and the cancel.
    ZipProgress zp{&progress, &names};
    if (!progress(QStringLiteral("Tömörítés…"), 0)) zp.cancelled = true;
    zip_register_progress_callback_with_state(za, 0.002, zipProgress, nullptr, &zp);
    zip_register_cancel_callback_with_state(za, zipCancel, nullptr, &zp);
    if (zp.cancelled || zip_close(za) != 0) {
        *error = zp.cancelled ? kArchiveCancelled : zipError(za);
        zip_discard(za);
        return false;
    }
    setUsualMode(partPath);
    if (!syncFile(partPath, error)) return false;
    // rename() replaces an existing archive of the same name in one step.
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(targetAbs).constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(targetAbs), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

// A server database goes into the archive folder as the server's own dump.
static bool archiveServer(const QString &entry, const QString &folder, IniFile &ini, TBeall &b, const QDate &today)
{
    if (serverDumpTool(QStringLiteral("pg_dump")).isEmpty()) {
        QString err;
        WriteServerArchive(entry, QString(), &err);
        ui().error(err);
        return false;
    }
    const QString suggested = QDir(folder).filePath(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dump"));
    QString chosen = ui().saveFileName(QStringLiteral("Adatbázis mentése"), QStringLiteral("PostgreSQL mentések (*.dump)"), suggested);
    if (chosen.isEmpty()) return false;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".dump");
    QString err;
    if (!WriteServerArchive(entry, chosen, &err)) {
        ui().error(QStringLiteral("Hiba az archiválás közben\n") + err);
        return false;
    }
    b.lastArchive = today;
    ini.writeDate(kSection, QStringLiteral("LastArchive"), today);
    ini.save();
    g_dueAtStart = false;
    return true;
}

bool ArchiveDataFolder(const QString &dataFolder, ArchiveCaller caller, IniFile &ini, TBeall &b, const QDate &today)
{
    QString folder = withoutTrailingSeparator(b.archivePath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ui().error(QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."));
        folder = defaultArchiveFolder(b.workFolder);
        QDir().mkpath(folder);
        b.archivePath = folder;
        ini.writeString(kSection, QStringLiteral("Path"), folder);
    }
    if (store::isServerEntry(dataFolder)) return archiveServer(dataFolder, folder, ini, b, today);
    const QString suggested = QDir(folder).filePath(today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
    QString chosen = caller == ArchiveCaller::MainWindow
        ? ui().saveFileName(QStringLiteral("Adatbázis mentése"), QStringLiteral("ZIP archívumok (*.zip)"), suggested)
        : ui().saveFileName(QString(), QStringLiteral("ZIP archivumok (*.zip)"), suggested);
    if (chosen.isEmpty()) return false;
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".zip");

    QString err;
    QStringList unreadable;
    const bool written = ui().runLong(QStringLiteral("Adatbázis archiválása"), [&](const UserInteraction::Progress &p) {
        return WriteArchive(dataFolder, chosen, &err, &unreadable, p);
    });
    if (!written) {
        if (err == kArchiveCancelled) ui().warning(err);
        else ui().error(QStringLiteral("Hiba az archiválás közben\n") + err);
        return false;
    }
    if (!unreadable.isEmpty())
        ui().warning(QStringLiteral("Az archívum elkészült, de ezek a fájlok nem olvashatók, ezért kimaradtak belőle:\n")
                     + unreadable.join(u'\n'));
    b.lastArchive = today;
    ini.writeDate(kSection, QStringLiteral("LastArchive"), today);
    ini.save();
    g_dueAtStart = false;
    return true;
}

bool ArchiveDueAtExit() { return g_dueAtStart; }

void OfferArchiveAtExit()
{
    if (!ArchiveDueAtExit() || Beall().databaseFolder.isEmpty()) return;
    if (ui().question(QStringLiteral("Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?"),
                      QStringLiteral("Kérdés")))
        ArchiveDataFolder(Beall().databaseFolder, ArchiveCaller::MainWindow, programIni(), Beall());
}

} // namespace admin
