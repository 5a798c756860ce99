/*
 * Manages the temporary work folders that archive runs keep beside their targets, and removes
 * those left by dead runs. create picks a random name, makes the folder with mode 0700 and holds
 * an exclusive flock on its "lock" file until the object is destroyed. The destructor removes the
 * folder and then releases that lock. RemoveArchiveLeftovers scans a folder and removes work
 * folders whose lock can be taken, or which have no lock file and are older than the grace period,
 * along with older ".part" files that nobody has locked.
 */
#include "admin/ArchiveLeftovers.h"

#include "store/OutputTarget.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace admin {

namespace {

const QString kLockName = QStringLiteral("lock");

// A folder made a moment ago may not have its lock yet.
constexpr qint64 kLocklessGraceSeconds = 600;

// errno is read at call time, so this must run right after the failing call, before anything else
// can change errno.
QString systemText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// True when nobody holds path's lock (a run that holds it is alive).
bool unlocked(const QString &path)
{
    // Read-write: over NFS an exclusive lock needs a file open for writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // A lock file that cannot be opened (missing, a link refused by O_NOFOLLOW, no permission)
    // counts as held, so its folder is kept.
    if (fd < 0) return false;
    // LOCK_NB makes this return at once instead of waiting for a live run to finish.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);   // closing lets go of the lock taken just now
    return free;
}

} // namespace

ArchiveWorkFolder::~ArchiveWorkFolder()
{
    // A default-constructed object, or one whose mkdir failed, has no path and nothing to remove.
    if (m_path.isEmpty()) return;
    // The folder is removed before the lock is closed, so another process running
    // RemoveArchiveLeftovers still sees the run as alive while it is being emptied.
    QDir(m_path).removeRecursively();
    if (m_lock >= 0) ::close(m_lock);
}

bool ArchiveWorkFolder::create(const QString &target, QString *error)
{
    const QFileInfo t(target);
    // Only EEXIST moves on to another name; any other mkdir error stops at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Example: target "/a/x.zip" with generate() = 0x1f gives "x.zip.0000001f.part" (width 8,
        // base 16, zero padded), the form the workFolder pattern expects.
        const QString name = QStringLiteral("%1.%2.part").arg(t.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        const QString path = QDir(t.absolutePath()).filePath(name);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            if (errno == EEXIST) continue;
            *error = store::writeFailure(target, systemText());
            return false;
        }
        // m_path is set before locking, so a failed lock still leaves the destructor to remove the
        // folder.
        m_path = path;
        m_lock = ::open(QFile::encodeName(filePath(kLockName)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            *error = store::writeFailure(target, systemText());
            return false;
        }
        return true;
    }
    *error = store::writeFailure(target, QString());
    return false;
}

QString ArchiveWorkFolder::filePath(const QString &name) const { return QDir(m_path).filePath(name); }

int RemoveArchiveLeftovers(const QString &folder)
{
    static const QRegularExpression workFolder(QStringLiteral("^.+\\.[0-9a-f]{8}\\.part$"));
    static const QRegularExpression olderPart(QStringLiteral("^.+\\.[A-Za-z0-9]{6}\\.part(\\.[A-Za-z0-9]{6})?$"));
    if (folder.isEmpty()) return 0;
    int removed = 0;
    const QDir dir(folder);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = fi.fileName();
        // Links are skipped, so removal never follows a link out of the folder.
        if (fi.isSymLink()) continue;
        if (fi.isDir() && workFolder.match(name).hasMatch()) {
            const QString lock = QDir(fi.absoluteFilePath()).filePath(kLockName);
            const bool dead = QFileInfo::exists(lock)
                ? unlocked(lock)
                : fi.lastModified().toUTC().secsTo(now) > kLocklessGraceSeconds;
            if (dead && QDir(fi.absoluteFilePath()).removeRecursively()) ++removed;
        } else if (fi.isFile() && olderPart.match(name).hasMatch() && unlocked(fi.absoluteFilePath())) {
            if (QFile::remove(fi.absoluteFilePath())) ++removed;
        }
    }
    return removed;
}

} // namespace admin
