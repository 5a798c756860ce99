/*
 * Finds, names, reads and writes the SQL window's script files. Reading tries UTF-8 and falls back
 * to Windows-1250. Writing always produces UTF-8 through a save that is committed in one step,
 * after the store has been asked whether the target is refused.
 */
#include "sqlwindow/SqlFile.h"

#include "base/CodePage.h"
#include "store/OutputTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace sqlwindow {

QString sqlFolder(const QString &programFolder)
{
    const QString folder = QDir(programFolder).filePath(QStringLiteral("SQL"));
    // The result of mkpath is ignored; the path is returned even when the folder could not be
    // made.
    QDir().mkpath(folder);
    return folder;
}

QString withSqlExtension(const QString &path)
{
    // "report" becomes "report.sql", while "a.txt" and an empty path come back unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QStringLiteral(".sql");
}

bool readSqlFile(const QString &path, QString &text, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("A file nem olvasható: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    // A single invalid UTF-8 sequence makes the whole file decode again from the raw bytes.
    if (utf8.hasError()) decoded = base::fromWindows1250(bytes);
    decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A byte order mark is removed only after decoding, so the check works whichever decoding was
    // used.
    if (decoded.startsWith(QChar(0xFEFF))) decoded.remove(0, 1);
    text = decoded;
    return true;
}

bool writeSqlFile(const QString &path, const QString &text, QString *error)
{
    if (const QString refused = store::refusedTarget(path); !refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text.toUtf8());
        // commit moves the finished file into place; on any failure the existing file is left as
        // it was.
        if (f.commit()) return true;
    }
    if (error) *error = QStringLiteral("A file nem írható: %1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
    return false;
}

} // namespace sqlwindow
