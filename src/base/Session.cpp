#include "base/Session.h"

#include <QDir>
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
    QDir().mkpath(QDir(f.program).filePath(QStringLiteral("Html")));
    return true;
}
