#include "base/Session.h"

#include "base/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <QFileInfo>
#include <QStandardPaths>

IniFile &programIni()
{
    static IniFile ini;
    return ini;
}

Folders findFolders(const QString &programFolder, const QString &dataHome)
{
    Folders f;
    f.program = QDir::cleanPath(programFolder);
    if (QFileInfo::exists(QDir(f.program).filePath(QStringLiteral("QTX_Mirabox.ini")))) {
        f.work = f.program;
    } else {
        QString base = dataHome;
        if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        f.work = base.isEmpty() ? f.program : QDir(base).filePath(QStringLiteral("QTX_Mirabox"));
    }
    f.ini = QDir(f.work).filePath(QStringLiteral("QTX_Mirabox.ini"));
    // Found relative to the program, so an unpacked package runs from wherever it lies.
    const QString data = QDir::cleanPath(QDir(f.program).filePath(QLatin1String(base::kInstalledDataFolder)));
    f.installed = QFileInfo(data).isDir();
    f.data = f.installed ? data : f.program;
    f.lib = f.installed ? QDir::cleanPath(QDir(f.program).filePath(QLatin1String(base::kInstalledLibFolder))) : f.program;
    f.files = f.installed ? f.work : f.program;
    return f;
}

static bool makeDir(const QString &path, QString *error)
{
    if (QFileInfo(path).isDir()) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.toStdString(), ec);
    if (!ec && QFileInfo(path).isDir()) return true;
    // The system's own reason follows the folder, so the user can act on it.
    if (error)
        *error = QStringLiteral("A mappa nem hozható létre: %1\r\n%2")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(ec.message().c_str()));
    return false;
}

bool createFolders(const Folders &f, QString *error)
{
    if (!makeDir(f.work, error)) return false;
    for (const char *sub : {"Data", "Archiv", "Lang", "Tmp", "Temp", "Kepek"})
        if (!makeDir(QDir(f.work).filePath(QLatin1String(sub)), error)) return false;
    // The Html folder of the program folder is optional: a read-only program folder is normal.
    const QString html = QDir(f.files).filePath(QStringLiteral("Html"));
    QDir().mkpath(html);
    // Templates the shop has edited are its own: only missing ones are copied.
    if (f.data != f.files) {
        const QDir samples(QDir(f.data).filePath(QStringLiteral("Html")));
        for (const QString &name : samples.entryList(QDir::Files))
            if (!QFileInfo::exists(QDir(html).filePath(name))) QFile::copy(samples.filePath(name), QDir(html).filePath(name));
    }
    return true;
}

QString folderOrExecutables(const QString &folder)
{
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}
