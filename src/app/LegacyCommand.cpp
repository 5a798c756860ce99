/*
 * Command-line entry for taking over an old shop. IsLegacyCommand looks only at argv[1].
 * RunLegacyCommandLine builds a QCoreApplication and passes every argument after the program name
 * to RunLegacyCommand. That function accepts two forms, runs the folder import before the INI
 * import, and maps the outcome to exit codes: 0 done, 1 DbError, 2 usage.
 */
#include "app/LegacyCommand.h"

#include "admin/legacy/LegacyImport.h"
#include "admin/legacy/LegacyIni.h"
#include "base/ConsoleProgress.h"
#include "base/IniFile.h"
#include "base/Session.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstring>

namespace {

const QString kImport = QStringLiteral("--import-legacy");
const QString kIni = QStringLiteral("--import-legacy-ini");

int usage(QTextStream &err)
{
    err << QStringLiteral("Használat: QTX_Mirabox --import-legacy <régi adatbázis mappa> <új mappa | postgresql://gép:port/adatbázis?user=név> "
                          "[--import-legacy-ini <régi INI fájl>]\n"
                          "          QTX_Mirabox --import-legacy-ini <régi INI fájl>\n");
    return 2;
}

// The old INI is merged into the program's own INI at the place findFolders gives. The work folder
// is made first so that save can write there. A failed save throws DbError, which RunLegacyCommand
// reports with exit code 1.
void importIni(const QString &file, const QString &programFolder, QTextStream &out, QTextStream &err)
{
    const Folders folders = findFolders(programFolder);
    QDir().mkpath(folders.work);
    IniFile ini(folders.ini);
    const admin::legacy::IniImportResult r = admin::legacy::ImportLegacyIni(file, ini);
    if (!ini.save(folders.ini))
        throw DbError(QStringLiteral("Az INI fájl nem írható: %1\r\n%2").arg(QDir::toNativeSeparators(folders.ini), ini.errorString()));
    err << QStringLiteral("A régi INI fájlból %1 adatbázis és %2 beállítás került át ide: %3\n")
               .arg(r.entries).arg(r.settings).arg(QDir::toNativeSeparators(folders.ini));
    // The heading goes out only when there are paths to list; the paths go to standard output, the
    // counts to standard error.
    if (!r.paths.isEmpty())
        out << QStringLiteral("A régi gép útvonalai; állítsa be az új helyüket (az adatbázisokét az „Adatbázisok” ablakban):\n");
    for (const QString &p : r.paths) out << "  " << p << '\n';
}

} // namespace

bool IsLegacyCommand(int argc, char **argv)
{
    return argc > 1 && (std::strcmp(argv[1], "--import-legacy") == 0 || std::strcmp(argv[1], "--import-legacy-ini") == 0);
}

int RunLegacyCommand(const QStringList &args, const QString &programFolder, QTextStream &out, QTextStream &err)
{
    QString oldFolder, target, iniFile;
    // Accepted: [--import-legacy-ini, file], [--import-legacy, old, new] or [--import-legacy, old,
    // new, --import-legacy-ini, file]. For three arguments, args.value(4) leaves iniFile empty.
    if (args.size() == 2 && args[0] == kIni) {
        iniFile = args[1];
    } else if ((args.size() == 3 || (args.size() == 5 && args[3] == kIni)) && args[0] == kImport) {
        oldFolder = args[1];
        target = args[2];
        iniFile = args.value(4);
    } else {
        return usage(err);
    }
    try {
        // oldFolder is empty only in the INI-only form.
        if (!oldFolder.isEmpty()) {
            const Folders folders = findFolders(programFolder);
            const auto result = admin::legacy::ImportLegacyFolder(oldFolder, target, folders.work, base::percentSteps(err));
            err << result.report.summary() << '\n';
            out << QDir::toNativeSeparators(result.reportPath) << '\n';
        }
        if (!iniFile.isEmpty()) importIni(iniFile, programFolder, out, err);
        return 0;
    } catch (const DbError &e) {
        err << QStringLiteral("Hiba: ") << e.message() << '\n';
        return 1;
    }
}

int RunLegacyCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    return RunLegacyCommand(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
}
