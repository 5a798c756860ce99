/*
 * Runs one catalog report from the command line into a PDF, with no window. RunReportCommandLine
 * builds an offscreen Qt application and passes the arguments to RunReportCommand. That function
 * parses the options and checks them against the report's needs flags. It then finds the folders,
 * INI file and database as a normal start would, and opens the database read-only under a fixed
 * connection name. Unset parameters are filled from presetFor and resolveCategories, temporary
 * work tables are created, and the report is rendered into the PDF. A Usage thrown anywhere means
 * exit code 2; database and report errors mean 1.
 */
#include "app/ReportCommand.h"

#include "admin/DatabaseList.h"
#include "base/IniFile.h"
#include "app/ProgramSettings.h"
#include "base/Session.h"
#include "reports/ReportCatalog.h"
#include "reports/engine/PdfOutput.h"
#include "reports/engine/ReportRun.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <cstring>

namespace {

// Connection name shared by openDatabaseReadOnly and the closing guard, so the guard closes
// exactly the connection that was opened.
const QString kConnection = QStringLiteral("report_command");

// Thrown for every command-line fault. RunReportCommand catches it at its outermost level, prints
// the message and the usage text, and returns 2.
struct Usage {
    QString message;
};

// Accepts only the dotted year.month.day form. A day that does not exist, such as the 30th of
// February, yields an invalid QDate and therefore a Usage error that names the option and the
// text.
QDate parseDate(const QString &option, const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid()) throw Usage{QStringLiteral("Hibás dátum a %1 után: \"%2\" (a forma éééé.hh.nn)").arg(option, text)};
    return d;
}

// Builds the usage text with the ids of every catalog entry appended in catalog order, separated
// by commas.
QString usageText()
{
    QStringList ids;
    for (const reports::CatalogEntry &e : reports::reportCatalog()) ids << e.id;
    return QStringLiteral("Használat: QTX_Mirabox --report <azonosító> [--from éééé.hh.nn --to éééé.hh.nn "
                          "--category ELSŐ..UTOLSÓ | --category-from ELSŐ --category-to UTOLSÓ --document N --item CIKKSZÁM --type S --zero --partner N] --pdf <fájl> [--database <mappa>]\n"
                          "Jelentések: ")
           + ids.join(QStringLiteral(", "));
}

// --category (a range "A..B", one code, or the older "A-B"), --category-from, --category-to.
struct CategoryOptions {
    // range holds --category as typed; first and last hold the two split options. A null string
    // means the option was not given, which given() and the conflict check in RunReportCommand
    // rely on.
    QString range, first, last;
    bool given() const { return !range.isNull() || !first.isNull() || !last.isNull(); }
};

// Returns every category code in ascending order. resolveCategories uses the list both to test
// dash readings against real codes and to supply the first or last code for a missing end.
QStringList categoryCodes(const QSqlDatabase &db)
{
    QStringList codes;
    QSqlQuery q = store::run(db, QStringLiteral("SELECT kategoria FROM kategoria ORDER BY kategoria"));
    while (q.next()) codes << q.value(0).toString();
    return codes;
}

// A missing end is the first or the last category, as the dialogs preset them. The older "A-B"
// stays where it reads one way only: a code may itself hold a dash.
void resolveCategories(const QSqlDatabase &db, const CategoryOptions &o, reports::ReportParams &p)
{
    // The split options are the starting point. A non-empty --category overrides them, but
    // RunReportCommand has already refused the two forms together.
    const QStringList codes = categoryCodes(db);
    QString first = o.first, last = o.last;
    const QString v = o.range;
    // "A..B" splits at the first "..": the text before it is the first code and everything after
    // it is the last. "A.." leaves last empty, so it becomes the last code below.
    if (v.contains(QLatin1String(".."))) {
        first = v.section(QLatin1String(".."), 0, 0);
        last = v.section(QLatin1String(".."), 1);
    } else if (!v.isEmpty() && !v.contains(u'-')) {
        first = last = v;
    } else if (!v.isEmpty()) {
        // Every way to read a dashed value against the real codes is collected: the whole value as
        // one code, and each split at a dash whose two sides are both codes. With codes A, A-B and
        // B, the value "A-B" gives two readings and is refused as ambiguous.
        QList<std::pair<QString, QString>> readings;
        if (codes.contains(v)) readings.append({v, v});
        for (int i = v.indexOf(u'-'); i >= 0; i = v.indexOf(u'-', i + 1))
            if (codes.contains(v.left(i)) && codes.contains(v.mid(i + 1))) readings.append({v.left(i), v.mid(i + 1)});
        // When no reading matches the codes and the value has exactly one dash, the split at that
        // dash is taken anyway, so ends that are not existing codes still pass.
        if (readings.isEmpty() && v.count(u'-') == 1) readings.append({v.section(u'-', 0, 0), v.section(u'-', 1)});
        // No reading at all (no match with several dashes) or more than one reading is a Usage
        // error.
        if (readings.size() != 1)
            throw Usage{QStringLiteral("A kategória tartomány nem egyértelmű: \"%1\". Adja meg így: ELSŐ..UTOLSÓ, "
                                       "vagy a --category-from és a --category-to kapcsolóval.").arg(v)};
        first = readings[0].first;
        last = readings[0].second;
    }
    // An empty end takes the first or last code. With no categories in the table, both ends become
    // empty strings.
    p.categoryFrom = first.isEmpty() ? codes.value(0) : first;
    p.categoryTo = last.isEmpty() ? (codes.isEmpty() ? QString() : codes.last()) : last;
}

// The period or day a report's dialog presets.
struct Preset {
    QDate from, to;
};

// Chooses the default period by report id, compared without regard to case. Two reports get today
// alone, one gets the calendar year of today, and "qrKeszletMent" gets the newest saved snapshot
// day. Every other report gets the month up to today.
Preset presetFor(const QSqlDatabase &db, const QString &id, const QDate &today)
{
    const auto is = [&id](const char *name) { return id.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("qrCassa") || is("qrKeszletValtozas")) return {today, today};
    if (is("qrArbevetel")) return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (is("qrKeszletMent")) {
        // The snapshot list opens on the newest saved day.
        const QDate newest = QDate::fromString(SqlText(db, QStringLiteral("SELECT MAX(datum) FROM cikkment"), QString()),
                                               QStringLiteral("yyyy.MM.dd"));
        return {newest, newest};
    }
    // The default runs from the same day one month earlier up to today.
    return {today.addMonths(-1), today};
}

// FIFO and the monthly revenue refill work tables. Here they fill temporary tables of this
// connection, which stand in front of the shared ones of the same name: the database is only read.
void useOwnWorkTables(const QSqlDatabase &db)
{
    // For each work table, the shared CREATE TABLE statement for this engine is rewritten to
    // CREATE TEMPORARY TABLE. The report's fills then land in tables that exist only for this
    // connection and hide the shared ones of the same name.
    for (const char *name : {"fifo", "fifotmp", "tmp_nyereseg"}) {
        const store::TableDef *t = store::tableDef(QLatin1String(name));
        Q_ASSERT(t);
        QString sql = store::createTableSql(*t, store::engineOf(db));
        static const QString create = QStringLiteral("CREATE TABLE ");
        // The prefix is cut by its length, so the generated SQL must begin with exactly "CREATE
        // TABLE ".
        Q_ASSERT(sql.startsWith(create));
        store::run(db, QStringLiteral("CREATE TEMPORARY TABLE ") + sql.mid(create.size()));
    }
}

} // namespace

// Looks only for an argument exactly equal to "--report", anywhere after the program name; its
// value is checked later by RunReportCommand.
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
    // A GUI application rather than a core one, since laying out text and painting the PDF need
    // fonts and a paint system.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("QTX Mirabox"));
    QTextStream out(stdout), err(stderr);
    // mid(1) drops the program name. The application folder decides the work folder and INI file,
    // as at start-up.
    const int rc = RunReportCommand(app.arguments().mid(1), QCoreApplication::applicationDirPath(), out, err);
    // The streams are local, so they are flushed before the exit code is returned.
    out.flush();
    err.flush();
    return rc;
}

int RunReportCommand(const QStringList &args, const QString &programFolder, QTextStream &out, QTextStream &err)
{
    QString id, pdf, database;
    reports::ReportParams params;
    CategoryOptions categories;
    // These record which options appeared. They decide whether a preset replaces a value and
    // whether a report's required parameters were supplied.
    bool from = false, document = false, to = false, partner = false;
    try {
        for (int i = 0; i < args.size(); ++i) {
            const QString opt = args[i];
            // Consumes the next argument by advancing i, or throws when the option is the last
            // one.
            const auto value = [&]() -> QString {
                if (i + 1 >= args.size()) throw Usage{QStringLiteral("Hiányzik az érték a %1 után").arg(opt)};
                return args[++i];
            };
            if (opt == QLatin1String("--report")) id = value();
            else if (opt == QLatin1String("--pdf")) pdf = value();
            else if (opt == QLatin1String("--database")) database = value();
            else if (opt == QLatin1String("--from")) params.from = parseDate(opt, value()), from = true;
            else if (opt == QLatin1String("--to")) params.to = parseDate(opt, value()), to = true;
            else if (opt == QLatin1String("--category")) categories.range = value();
            else if (opt == QLatin1String("--category-from")) categories.first = value();
            else if (opt == QLatin1String("--category-to")) categories.last = value();
            else if (opt == QLatin1String("--document")) {
                const QString v = value();
                bool ok = false;
                params.document = v.toInt(&ok);
                // Only a positive integer passes: "0", "-3" and "12a" are all refused.
                if (!ok || params.document <= 0) throw Usage{QStringLiteral("Hibás bizonylat azonosító: \"%1\"").arg(v)};
                document = true;
            } else if (opt == QLatin1String("--item")) {
                params.item = value();
            } else if (opt == QLatin1String("--type")) {
                // Upper-cased, so "s" and "S" select the same document type.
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
        // --category together with either split option is refused, whatever order they came in.
        if (!categories.range.isNull() && (!categories.first.isNull() || !categories.last.isNull()))
            throw Usage{QStringLiteral("A --category mellett nem adható meg a --category-from és a --category-to")};
        // The catalog entry's needs bits list the parameters a report cannot run without; each
        // missing one is a Usage error before any file is touched.
        if ((entry->needs & reports::NeedDocument) && !document)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --document kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedPartner) && !partner)
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a --partner kapcsolót").arg(entry->id)};
        if ((entry->needs & reports::NeedItem) && params.item.isEmpty())
            throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a cikkszámot az --item kapcsolóval").arg(entry->id)};

        // The folders, the INI file and the database, as the program would find them.
        const Folders folders = findFolders(programFolder);
        const IniFile ini(folders.ini);
        TBeall b;
        // Reads the INI settings as start-up does, with no current printer and today's date.
        ReadIniSettings(ini, b, folders.work, QString(), QDate::currentDate());
        b.setFolders(folders);
        if (database.isEmpty()) {
            const QList<admin::DatabaseEntry> list = admin::ReadDatabaseList(ini);
            // Without --database, the first entry of the database list is used, or the Data folder
            // under the work folder when the list is empty.
            database = list.isEmpty() ? QDir(folders.work).filePath(QStringLiteral("Data")) : list.first().folder;
        }
        // A server entry skips the file check. A folder lacking the database file returns 1 before
        // any open is attempted.
        if (!store::isServerEntry(database) && !QFileInfo::exists(store::databaseFile(database))) {
            err << QStringLiteral("Hiba: nincs adatbázis ebben a mappában: ") << QDir::toNativeSeparators(database) << '\n';
            return 1;
        }
        // Declared before db, so it is destroyed after it. The connection name is closed on every
        // later return or exception once db has been released.
        struct CloseAtEnd {
            ~CloseAtEnd() { store::closeDatabase(kConnection); }
        } closeAtEnd;
        QSqlDatabase db;
        try {
            db = store::openDatabaseReadOnly(database, kConnection);
        } catch (const DbError &e) {
            err << QStringLiteral("Hiba: az adatbázis nem nyitható meg: ") << e.message() << '\n';
            return 1;
        }
        // An absolute path, so the success message names the full file whatever the current folder
        // was.
        const QString target = QFileInfo(pdf).absoluteFilePath();
        try {
            // What is left out is what the report's dialog would offer; then the target is opened
            // (refused, or not writable) before anything is computed.
            const Preset preset = presetFor(db, entry->id, QDate::currentDate());
            // Categories are resolved when the report needs them or when the user gave any
            // category option.
            if ((entry->needs & reports::NeedCategory) || categories.given()) resolveCategories(db, categories, params);
            if (!from) params.from = preset.from;
            // For a single-day report the end copies the start, so --from alone sets the day; an
            // explicit --to is always kept.
            if (!to) params.to = (entry->needs & reports::NeedDay) ? params.from : preset.to;
            // Reached only when --from was not given and the preset produced no valid day, as with
            // an empty snapshot table.
            if (!from && !params.from.isValid())
                throw Usage{QStringLiteral("A %1 jelentéshez meg kell adni a napot a --from kapcsolóval").arg(entry->id)};
            if (params.type.isEmpty()) params.type = QStringLiteral("S");
            reports::PdfDocument doc(target, entry->title);
            // The temporary tables must exist before build runs, so that the work-table fills go
            // to them and not to the shared tables.
            useOwnWorkTables(db);
            // Database settings are loaded into b before build and ReportRun, which both read it.
            LoadSettings(db, b);
            reports::ReportRun run(entry->build(db, b, params), db, b);
            doc.add(run);
            // The success line is written only after commit returns without throwing.
            doc.commit();
            out << QStringLiteral("Elkészült: ") << QDir::toNativeSeparators(target) << '\n';
            return 0;
        } catch (const DbError &e) {
            err << QStringLiteral("Hiba: ") << e.message() << '\n';
        } catch (const reports::ReportError &e) {
            err << QStringLiteral("Hiba: ") << e.message() << '\n';
        }
        // Reached after a caught DbError or ReportError; both mean the report could not be made.
        return 1;
    } catch (const Usage &u) {
        // Usage errors print the message and then the full usage text, with exit code 2.
        err << QStringLiteral("Hiba: ") << u.message << '\n' << usageText() << '\n';
        return 2;
    }
}
