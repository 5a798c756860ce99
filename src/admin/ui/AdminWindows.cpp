#include "admin/ui/AdminWindows.h"

#include "admin/Archive.h"
#include "base/Interaction.h"
#include "base/Session.h"
#include "store/Settings.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

bool ArchiveNow(QWidget *)
{
    return admin::ArchiveDataFolder(Beall().databaseFolder, admin::ArchiveCaller::MainWindow, programIni(), Beall());
}

void StartMaintenance(QWidget *)
{
    ui().info(QStringLiteral("A karbantartó indítása miatt lépjen ki a raktár programból."));
    const QString folder = folderOrExecutables(Beall().programFolder);
    // Like the shell opener: never waits and reports nothing when the program is missing.
    QProcess::startDetached(QDir(folder).filePath(QStringLiteral("QTX_Mirabox_Upd")), {}, folder);
}
