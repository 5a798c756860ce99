// The report command line: the category forms and the dialogs' presets, read back from the PDF;
// a database that stays byte for byte as it was, read-only copy included; the target checked first.
#include "PdfText.h"
#include "TestSupport.h"

#include "app/DemoShop.h"
#include "app/ReportCommand.h"
#include "store/Database.h"
#include "store/Sql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/stat.h>

namespace {

struct Outcome {
    int rc = -1;
    QString out, err;
};

Outcome runCommand(const QStringList &args, const QString &programFolder)
{
    Outcome o;
    QTextStream out(&o.out), err(&o.err);
    o.rc = RunReportCommand(args, programFolder, out, err);
    return o;
}

class ReportCommandTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        QFile ini(program.filePath(QStringLiteral("QTX_Mirabox.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }
    Outcome report(const QStringList &args)
    {
        QFile::remove(pdf);
        return runCommand(args + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), databaseEntry()},
                          program.path());
    }
    QTemporaryDir program;
    const QString pdf = program.filePath(QStringLiteral("r.pdf"));
};

// Every file of a folder with its bytes and modification time.
QMap<QString, QString> folderState(const QString &folder)
{
    QMap<QString, QString> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        state.insert(QDir(folder).relativeFilePath(path),
                     QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                         + QStringLiteral(" %1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec));
    }
    return state;
}

} // namespace

// Codes may hold a dash: "A..B" and the two ends apart always work, the older "A-B" where it
// reads one way only; a missing range is every category.
TEST_F(ReportCommandTest, CategoryRangeFormsAndTheirDefaults)
{
    const struct {
        const char *category, *item;
    } items[] = {{"A", "ELSO"}, {"A-1", "MASODIK"}, {"B", "HARMADIK"}, {"B-2", "NEGYEDIK"}, {"C", "OTODIK"},
                 {"X", "HATODIK"}, {"X-Y", "HETEDIK"}, {"Y", "NYOLCADIK"}};
    ExecSql(QStringLiteral("DELETE FROM kategoria"));
    for (const auto &i : items) {
        ExecSql(QStringLiteral("INSERT INTO kategoria (kategoria, kategoria_nev) VALUES (?, ?)"),
                {QString::fromUtf8(i.category), QString::fromUtf8(i.category)});
        ExecSql(QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, nyilv_ar, "
                               "db, torolve, fiktiv) VALUES (?, ?, ?, 'db', 0, 100, 80, 1, 'N', 'N')"),
                {QString::fromUtf8(i.item), QString::fromUtf8(i.item), QString::fromUtf8(i.category)});
    }
    const QString all = QStringLiteral("ELSO MASODIK HARMADIK NEGYEDIK OTODIK HATODIK HETEDIK NYOLCADIK");
    const struct {
        QStringList args;
        QString listed;     // the items printed, in the order of `all`; empty: refused
    } cases[] = {
        {{"--category", "A..B"}, "ELSO MASODIK HARMADIK"},
        {{"--category", "A-1"}, "MASODIK"},                         // a code, not A..1
        {{"--category", "B-2"}, "NEGYEDIK"},
        {{"--category", "A-B-2"}, "ELSO MASODIK HARMADIK NEGYEDIK"}, // only A | B-2 are both codes
        {{"--category", "A-C"}, "ELSO MASODIK HARMADIK NEGYEDIK OTODIK"},
        {{"--category", "0-Z"}, all},                               // the older form with bounds
        {{"--category", "C"}, "OTODIK"},
        {{"--category", "B-2.."}, "NEGYEDIK OTODIK HATODIK HETEDIK NYOLCADIK"},
        {{"--category-from", "X-Y"}, "HETEDIK NYOLCADIK"},
        {{"--category-from", "A-1", "--category-to", "B-2"}, "MASODIK HARMADIK NEGYEDIK"},
        {{}, all},
        {{"--category", "X-Y"}, ""},                                // the code X-Y or the range X..Y
        {{"--category", "A..B", "--category-to", "C"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome o = report(QStringList{QStringLiteral("--report"), QStringLiteral("qrCikkszam")} + c.args);
        if (c.listed.isEmpty()) {
            EXPECT_EQ(o.rc, 2);
            EXPECT_TRUE(o.err.startsWith(QStringLiteral("Hiba: A "))) << o.err.toStdString();
            continue;
        }
        ASSERT_EQ(o.rc, 0) << o.err.toStdString();
        const QString text = testsupport::pdfText(pdf);
        QStringList listed;
        for (const QString &item : all.split(u' '))
            if (text.contains(item)) listed << item;
        EXPECT_EQ(listed.join(u' '), c.listed);
    }
}

// Left out, the period, the day and the document type are those the report's dialog presets.
TEST_F(ReportCommandTest, MissingPeriodTakesTheDialogsPreset)
{
    const QDate today = QDate::currentDate();
    const QString day = QStringLiteral("yyyy.MM.dd");
    const struct {
        QStringList args;
        QString expected;
    } cases[] = {
        {{"qrMiTortent"}, today.addMonths(-1).toString(day) + QStringLiteral(" - ") + today.toString(day)},
        {{"qrMiTortent", "--from", "2024.01.02"}, QStringLiteral("2024.01.02 - ") + today.toString(day)},
        {{"qrArbevetel"}, QString::number(today.year()) + QStringLiteral("01 - ") + QString::number(today.year()) + QStringLiteral("12")},
        {{"qrMozogCikk"}, today.addMonths(-1).toString(day)},      // and the delivery notes
        {{"qrCassa"}, today.toString(day)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome o = report(QStringList{QStringLiteral("--report")} + c.args);
        ASSERT_EQ(o.rc, 0) << o.err.toStdString();
        const QString text = testsupport::pdfText(pdf);
        EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    }
}

// A report only reads: a database in the rollback-journal mode keeps its mode and every byte
// (FIFO and the monthly revenue compute in tables of their own), also when the folder and the file
// are read-only, and a PDF aimed at the database is refused. chmod does not stop root, so the
// bytes and times of the folder are the proof.
TEST(ReportCommandReadOnly, TheDatabaseFolderStaysByteForByte)
{
    QTemporaryDir program, data;
    QFile(program.filePath(QStringLiteral("QTX_Mirabox.ini"))).open(QIODevice::WriteOnly);
    {
        QSqlDatabase d = store::openDatabase(data.path(), QStringLiteral("demo_readonly"), PopulateDemoShop);
        store::run(d, QStringLiteral("PRAGMA journal_mode=DELETE"));
        d = QSqlDatabase();
        store::closeDatabase(QStringLiteral("demo_readonly"));
    }
    const QString pdf = program.filePath(QStringLiteral("r.pdf"));
    const QStringList runs[] = {
        {"qrFifo", "--category", "000..zzz"},
        {"qrArbevetel"},
        {"qrKeszlet"},
    };
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only copy" : "writable folder");
        if (readOnly) {
            ASSERT_TRUE(QFile::setPermissions(store::databaseFile(data.path()), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            ASSERT_TRUE(QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        }
        const QMap<QString, QString> before = folderState(data.path());
        ASSERT_EQ(before.keys(), QStringList{QStringLiteral("mirabox.db")});
        for (const QStringList &args : runs) {
            QFile::remove(pdf);
            const Outcome o = runCommand(QStringList{QStringLiteral("--report")} + args
                                             + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--database"), data.path()},
                                         program.path());
            EXPECT_EQ(o.rc, 0) << args.join(u' ').toStdString() << o.err.toStdString();
            EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        }
        // A PDF aimed at the database is refused, through a link as well, with no other program
        // holding the database open.
        const QString link = program.filePath(QStringLiteral("link.pdf"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(store::databaseFile(data.path()), link));
        for (const QString &target : {store::databaseFile(data.path()), link}) {
            const Outcome o = runCommand({"--report", "qrKeszlet", "--category", "A-ZZZ", "--pdf", target, "--database", data.path()},
                                         program.path());
            EXPECT_EQ(o.rc, 1);
            EXPECT_TRUE(o.err.startsWith(QStringLiteral("Hiba: Ide nem írható: "))) << o.err.toStdString();
        }
        EXPECT_EQ(folderState(data.path()), before);
    }
    QFile::setPermissions(data.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The read-only connection refuses a write with the program's sentence, while temporary tables,
// which the FIFO and revenue runs fill, work.
TEST(ReportCommandReadOnly, ConnectionRefusesWritesButKeepsTemporaryTables)
{
    QTemporaryDir data;
    {
        QSqlDatabase d = store::openDatabase(data.path(), QStringLiteral("rw"));
        d = QSqlDatabase();
        store::closeDatabase(QStringLiteral("rw"));
    }
    QSqlDatabase d = store::openDatabaseReadOnly(data.path(), QStringLiteral("ro"));
    try {
        store::run(d, QStringLiteral("INSERT INTO mert (mert) VALUES ('x')"));
        ADD_FAILURE() << "the write went through";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Az adatbázis csak olvasható"))) << e.message().toStdString();
    }
    store::run(d, QStringLiteral("CREATE TEMPORARY TABLE fifo (a INTEGER)"));
    store::run(d, QStringLiteral("INSERT INTO fifo (a) VALUES (1)"));
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM fifo"), -1), 1);
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM main.fifo"), -1), 0);
    d = QSqlDatabase();
    store::closeDatabase(QStringLiteral("ro"));
}

// A target that cannot be written is said in Hungarian first, and it is tried before the report
// is computed: nothing is left under the name.
TEST_F(ReportCommandTest, UnwritableTargetIsSaidInHungarianFirst)
{
    const QString dir = program.filePath(QStringLiteral("mappa"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const struct {
        QString target;
        QString sentence;
    } cases[] = {
        {program.filePath(QStringLiteral("nincs/r.pdf")), QStringLiteral("Hiba: A mappa nem létezik: ")},
        {dir, QStringLiteral("Hiba: A megadott név egy mappáé, nem fájlé: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const Outcome o = runCommand({"--report", "qrFifo", "--pdf", c.target, "--database", databaseEntry()}, program.path());
        EXPECT_EQ(o.rc, 1);
        EXPECT_TRUE(o.err.startsWith(c.sentence)) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("\r\n("))) << "the system's words follow";
    }
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("nincs"))));
}
