#include "app/ReportCommand.h"

#include "admin/DatabaseList.h"
#include "base/IniFile.h"
#include "app/ProgramSettings.h"
#include "base/Session.h"
#include "reports/ReportCatalog.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Database.h"
#include "store/ServerDatabase.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>

namespace {

const QString kConnection = QStringLiteral("report_command");

struct Usage {
    QString message;
};

QDate parseDate(const QString &option, const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) throw Usage{QStringLiteral("Hibás dátum a %1 után: \"%2\" (a forma éééé.hh.nn)").arg(option, text)};
    return d;
}

QString usageText()
{
    QStringList ids;
    for (const reports::CatalogEntry &e : reports::reportCatalog()) ids << e.id;
    return QStringLiteral("Használat: QTX_Mirabox --report <azonosító> [--from éééé.hh.nn --to éééé.hh.nn "
                          "--category A-B --document N --item CIKKSZÁM --type S --zero --partner N] --pdf <fájl> [--database <mappa>]\n"
                          "Jelentések: ")
           + ids.join(QStringLiteral(", "));
}

} // namespace

bool IsReportCommand(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report") == 0) return true;
    return false;
}

int RunReportCommandLine(int argc, char **argv)
{
    // No screen is needed to lay out and write a PDF.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("QTX Mirabox"));
    QTextStream out(stdout), err(stderr);
    const int rc = RunReportCommand(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
    out.flush();
    err.flush();
    return rc;
}

int RunReportCommand(const QStringList &args, const QString &programFolder, QTextStream &out, QTextStream &err)
{
    QString id, pdf, database;
    reports::ReportParams params;
    bool period = false, category = false, document = false, to = false, partner = false;
    try {
        for (int i = 0; i < args.size(); ++i) {
            const QString opt = args[i];
            const auto value = [&]() -> QString {
                if (i + 1 >= args.size()) throw Usage{QStringLiteral("Hiányzik az érték a %1 után").arg(opt)};
                return args[++i];
            };
            if (opt == QLatin1String("--report")) id = value();
            else if (opt == QLatin1String("--pdf")) pdf = value();
            else if (opt == QLatin1String("--database")) database = value();
            else if (opt == QLatin1String("--from")) params.from = parseDate(opt, value()), period = true;
            else if (opt == QLatin1String("--to")) params.to = parseDate(opt, value()), to = true;
            else if (opt == QLatin1String("--category")) {
                const QString v = value();
                const int dash = v.indexOf(u'-');
                if (dash < 0) throw Usage{QStringLiteral("Hibás kategória tartomány: \"%1\" (a forma ELSŐ-UTOLSÓ)").arg(v)};
                params.categoryFrom = v.left(dash);
                params.categoryTo = v.mid(dash + 1);
                category = true;
            } else if (opt == QLatin1String("--document")) {
                const QString v = value();
                bool ok = false;
                params.document = v.toInt(&ok);
                if (!ok || params.document <= 0) throw Usage{QStringLiteral("Hibás bizonylat azonosító: \"%1\"").arg(v)};
                document = true;
            } else if (opt == QLatin1String("--item")) {
                params.item = value();
            } else if (opt == QLatin1String("--type")) {
                params.type = value().toUpper();
            } else if (opt == QLatin1String("--zero")) {
                params.zeroStock = true;
            } else if (opt == QLatin1String("--partner")) {
                const QString v = value();
                bool ok = false;
                params.partner = v.toInt(&ok);
                if (!ok || params.partner <= 0) throw Usage{QStringLiteral("Hibás ügyfél azonosító: \"%1\"").arg(v)};
                partner = true;
            } else {
                throw Usage{QStringLiteral("Ismeretlen kapcsoló: \"%1\"").arg(opt)};
            }
        }
        if (id.isEmpty()) throw Usage{QStringLiteral("Hiányzik a --report")};
        if (pdf.isEmpty()) throw Usage{QStringLiteral("Hiányzik a --pdf")};
        const reports::CatalogEntry *entry = reports::findReport(id);
        if (!entry) throw Usage{QStringLiteral("Ismeretlen jelentés: \"%1\"").arg(id)};
        if ((entry->needs & reports::NeedDocument) && !document)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --document kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedDay) && !period)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a napot a --from kapcsolóval").arg(entry->id)};
        if ((entry->needs & reports::NeedPeriod) && (!period || !to))
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --from és a --to kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedPartner) && !partner)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --partner kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedCategory) && !category)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --category kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedItem) && params.item.isEmpty())
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a cikkszámot az --item kapcsolóval").arg(entry->id)};
        if ((entry->needs & reports::NeedType) && params.type.isEmpty())
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a bizonylat típusát a --type kapcsolóval").arg(entry->id)};
        if (!to) params.to = params.from;

        // The folders, the INI file and the database, as the program would find them.
        const Folders folders = findFolders(programFolder);
        const IniFile ini(folders.ini);
        TBeall b;
        ReadIniSettings(ini, b, folders.work, QString(), QDate::currentDate());
        b.setFolders(folders);
        if (database.isEmpty()) {
            const QList<admin::DatabaseEntry> list = admin::ReadDatabaseList(ini);
            database = list.isEmpty() ? QDir(folders.work).filePath(QStringLiteral("Data")) : list.first().folder;
        }
        if (!store::isServerEntry(database) && !QFileInfo::exists(store::databaseFile(database))) {
            err << QStringLiteral("Hiba: nincs adatbázis ebben a mappában: ") << QDir::toNativeSeparators(database) << '\n';
            return 1;
        }
        int rc = 0;
        {
            QSqlDatabase db;
            try {
                db = store::openDatabase(database, kConnection);
            } catch (const DbError &e) {
                err << QStringLiteral("Hiba: az adatbázis nem nyitható meg: ") << e.message() << '\n';
                return 1;
            }
            try {
                LoadSettings(db, b);
                reports::ReportRun run(entry->build(db, b, params), db, b);
                reports::WritePdf(run, QFileInfo(pdf).absoluteFilePath());
                out << QStringLiteral("Elkészült: ") << QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()) << '\n';
            } catch (const DbError &e) {
                err << QStringLiteral("Hiba: ") << e.message() << '\n';
                rc = 1;
            } catch (const reports::ReportError &e) {
                err << QStringLiteral("Hiba: ") << e.message() << '\n';
                rc = 1;
            }
        }
        store::closeDatabase(kConnection);
        return rc;
    } catch (const Usage &u) {
        err << QStringLiteral("Hiba: ") << u.message << '\n' << usageText() << '\n';
        return 2;
    }
}
