/*
 * Tests the archiving of a data folder into a zip and of a server database into a dump, the
 * clearing of leftovers from killed runs, and the settings that decide when an archive is due.
 * Prompts are answered in order from a ScriptedInteraction's answers queue, and texts() gives back
 * what was shown, optionally only of one kind. Each test starts from the DbTest fixture's
 * database, plus a temporary work folder holding an Archiv folder and an ini whose last archive
 * date is seven days before kToday. The zips are read back with libzip to check entry names,
 * compression method, contents and links.
 */
#include "ScriptedInteraction.h"
#include "TestSupport.h"

#include "admin/Archive.h"
#include "admin/ArchiveLeftovers.h"
#include "admin/ServerArchive.h"
#include "base/IniFile.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>

using namespace admin;

namespace {

const QDate kToday(2026, 5, 20);

// Reads one entry whole. A failed open or a short read yields an empty array, so a truncated entry
// shows up as a content mismatch rather than as partial data.
QByteArray readEntry(zip_t *za, zip_uint64_t i, zip_uint64_t size)
{
    QByteArray buf(qsizetype(size), '\0');
    zip_file_t *f = zip_fopen_index(za, i, 0);
    if (!f) return {};
    const zip_int64_t n = zip_fread(f, buf.data(), size);
    zip_fclose(f);
    return n == zip_int64_t(size) ? buf : QByteArray();
}

// Unpacks every entry under target; returns "name:method" per entry.
QStringList unzipInto(const QString &zipPath, const QString &target)
{
    QStringList listing;
    int err = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so a damaged central
    // directory fails the test here.
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        ADD_FAILURE() << "cannot open archive, libzip error " << err;
        return listing;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        const QString name = QString::fromUtf8(st.name);
        // The method number is recorded so that a test can assert each entry was deflated rather
        // than stored.
        listing << name + QStringLiteral(":") + QString::number(st.comp_method);
        const QString out = QDir(target).filePath(name);
        // Entry names may carry subfolders, which must exist before the file is written.
        QDir().mkpath(QFileInfo(out).absolutePath());
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(readEntry(za, zip_uint64_t(i), st.size));
    }
    zip_close(za);
    // Sorted, so comparisons do not depend on the order in which the archive added its entries.
    listing.sort();
    return listing;
}

// Each row becomes its columns as strings joined by '|', in query order, so two databases compare
// as string lists. The SQL must order its rows for such a comparison to hold.
QStringList rows(const QSqlDatabase &d, const QString &sql)
{
    QStringList out;
    QSqlQuery q = store::run(d, sql);
    while (q.next()) {
        QStringList cols;
        for (int c = 0; c < q.record().count(); ++c) cols << q.value(c).toString();
        out << cols.join(u'|');
    }
    return out;
}

class Archive : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        b.workFolder = work.path();
        b.archivePath = work.filePath(QStringLiteral("Archiv"));
        // Seven days back, so a test can tell whether a run moved the date to kToday or left it
        // alone.
        b.lastArchive = kToday.addDays(-7);
        QDir().mkpath(b.archivePath);
        // The ini is loaded from a path in the work folder, so a written date can be checked again
        // by opening a fresh IniFile at the same path.
        ini.load(work.filePath(QStringLiteral("QTX_Mirabox.ini")));
        ini.writeDate(QStringLiteral("Archive"), QStringLiteral("LastArchive"), b.lastArchive);
    }
    QStringList filesIn(const QString &dir)
    {
        // Hidden files are listed too, so a leftover dot-file in the archive folder would fail the
        // equality checks.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir work;
    TBeall b;
    IniFile ini;
};

} // namespace

// Rows written through the live connection (still in the engine's log, not yet in the main file),
// a file in a subfolder and a hidden file all come back from the archive.
TEST_F(Archive, RestoredArchiveOpensWithTheSameRows)
{
    ExecSql(QStringLiteral("INSERT INTO mert (mert) VALUES ('hordó')"));
    ExecSql(QStringLiteral("INSERT INTO naplo (felhasznalo, datum, sikeres) VALUES ('x', '2026-05-20 10:00:00', 'I')"));
    QDir(folder()).mkpath(QStringLiteral("Kepek/regi"));
    QFile pic(QDir(folder()).filePath(QStringLiteral("Kepek/regi/ALMA.jpg")));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    // 5000 bytes, checked again after the restore to show the entry came out whole.
    pic.write(QByteArray(5000, 'a'));
    pic.close();
    QFile hidden(QDir(folder()).filePath(QStringLiteral(".rejtett")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write("h");
    hidden.close();

    ScriptedInteraction user;
    const QString zipPath = QDir(b.archivePath).filePath(QStringLiteral("20260520.zip"));
    // The single answer is the path the save dialog returns.
    user.answers << zipPath;
    ASSERT_TRUE(ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday));
    // The save dialog's title is the only text shown, so the run raised no error or warning.
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("Adatbázis mentése")});
    EXPECT_EQ(b.lastArchive, kToday);
    EXPECT_EQ(ini.readDate(QStringLiteral("Archive"), QStringLiteral("LastArchive"), {}), kToday);
    // A fresh IniFile shows that the date reached the file on disk, not only the in-memory copy.
    EXPECT_EQ(IniFile(ini.path()).readDate(QStringLiteral("Archive"), QStringLiteral("LastArchive"), {}), kToday);
    EXPECT_EQ(filesIn(b.archivePath), QStringList{QStringLiteral("20260520.zip")});

    QTemporaryDir restored;
    const QString deflate = QString::number(ZIP_CM_DEFLATE);
    // The database appears as one file entry beside the folder's own files, and folders get no
    // entries of their own. Sorting puts the dot-file first.
    EXPECT_EQ(unzipInto(zipPath, restored.path()),
              (QStringList{QStringLiteral(".rejtett:") + deflate, QStringLiteral("Kepek/regi/ALMA.jpg:") + deflate,
                           QStringLiteral("mirabox.db:") + deflate}));
    EXPECT_EQ(QFileInfo(QDir(restored.path()).filePath(QStringLiteral("Kepek/regi/ALMA.jpg"))).size(), 5000);

    // The unpacked copy is opened as a second connection and compared table by table. Each source
    // table must have rows, so an empty-equals-empty match cannot pass.
    QSqlDatabase copy = store::openDatabase(restored.path(), QStringLiteral("restored"));
    for (const QString &table : {QStringLiteral("mert"), QStringLiteral("naplo"), QStringLiteral("felhasznalo"),
                                 QStringLiteral("beallit"), QStringLiteral("irsz")}) {
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        const QStringList source = rows(db(), sql);
        EXPECT_FALSE(source.isEmpty()) << qPrintable(table);
        EXPECT_EQ(rows(copy, sql), source) << qPrintable(table);
    }
    // The handle is dropped before closeDatabase, so the connection is not removed while a
    // QSqlDatabase still refers to it.
    copy = QSqlDatabase();
    store::closeDatabase(QStringLiteral("restored"));
}

// A socket or a named pipe someone left in the folder is no file to archive (opening the pipe would
// wait for a writer for good): both are left out and named. Links are kept as links, so a link to
// a file outside the folder does not copy that file's contents into the archive.
TEST_F(Archive, StrayFilesAndLinksDoNotBreakTheArchive)
{
    QTemporaryDir outside;
    QFile secret(QDir(outside.path()).filePath(QStringLiteral("titok.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TITOK");
    secret.close();
    const QDir data(folder());
    // One link points to a real file outside the folder, and the other dangles.
    ASSERT_TRUE(QFile::link(secret.fileName(), data.filePath(QStringLiteral("kulso.lnk"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("nincs-ilyen"), data.filePath(QStringLiteral("torott.lnk"))));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(data.filePath(QStringLiteral("zar.sock")));
    // sun_path must hold the path plus a terminating zero, which comes from the value-initialised
    // addr.
    ASSERT_LT(size_t(sockPath.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);

    ASSERT_TRUE(data.mkpath(QStringLiteral("Kepek")));
    const QByteArray pipe = QFile::encodeName(data.filePath(QStringLiteral("Kepek/cso")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    // umask 022 is set for the run so the archive's mode can be checked as 0644; the old mask is
    // restored after the run.
    const mode_t mask = ::umask(022);
    ScriptedInteraction user;
    const QString zipPath = QDir(b.archivePath).filePath(QStringLiteral("20260520.zip"));
    user.answers << zipPath;
    // A run stuck on the pipe is let go by a writer that opens and closes it, and fails the test.
    auto run = std::async(std::launch::async, [&] { return ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday); });
    if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the archive waits on the named pipe";
        // Opening the write end without blocking releases a reader stuck in the pipe's open. If no
        // reader is waiting, the open fails and nothing happens.
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // get waits for the run to end either way, so the umask and the socket are restored only
    // afterwards.
    const bool ok = run.get();
    ::umask(mask);
    ::close(sock);
    ASSERT_TRUE(ok);
    const QStringList warnings = user.texts(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1);
    // Both skipped paths are given relative to the data folder, in name order, after the message's
    // colon.
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral(":\nKepek/cso (nem közönséges fájl)\nzar.sock (nem közönséges fájl)")))
        << qPrintable(warnings[0]);

    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(zipPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    ASSERT_TRUE(za);
    QMap<QString, QByteArray> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t zs;
        zip_stat_index(za, zip_uint64_t(i), 0, &zs);
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attr);
        // Unix external attributes keep the file mode in the high 16 bits. A link entry is marked
        // with @ in the map key.
        const bool link = opsys == ZIP_OPSYS_UNIX && S_ISLNK(attr >> 16);
        entries.insert(QString::fromUtf8(zs.name) + (link ? QStringLiteral("@") : QString()),
                       readEntry(za, zip_uint64_t(i), zs.size));
    }
    zip_close(za);
    EXPECT_EQ(entries.keys(), (QStringList{QStringLiteral("kulso.lnk@"), QStringLiteral("mirabox.db"),
                                           QStringLiteral("torott.lnk@")}));
    // A link entry's data is its target path, so the outside file's text never enters the archive.
    // The Kepek folder, holding only the pipe, gives no entry.
    EXPECT_EQ(entries.value(QStringLiteral("kulso.lnk@")), QFile::encodeName(secret.fileName()));
    EXPECT_EQ(entries.value(QStringLiteral("torott.lnk@")), QByteArray("nincs-ilyen"));
}

TEST_F(Archive, SameDayArchiveIsReplacedAndCancelWritesNothing)
{
    ScriptedInteraction user;
    const QString zipPath = QDir(b.archivePath).filePath(QStringLiteral("20260520.zip"));
    // A same-named file with junk content is already there.
    QFile old(zipPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a zip");
    old.close();

    user.answers << QString();   // save dialog cancelled
    // A cancelled save dialog makes the call return false and leaves lastArchive untouched.
    EXPECT_FALSE(ArchiveDataFolder(folder(), ArchiveCaller::DatabaseList, ini, b, kToday));
    EXPECT_EQ(b.lastArchive, kToday.addDays(-7));

    // Archiving a database no program has open (another entry of the database list).
    store::closeDatabase(store::defaultConnectionName());
    user.answers << QDir(b.archivePath).filePath(QStringLiteral("20260520"));   // extension added
    ASSERT_TRUE(ArchiveDataFolder(folder(), ArchiveCaller::DatabaseList, ini, b, kToday));
    // Only one zip: the junk file was replaced, and the answer without an extension became the
    // .zip name.
    EXPECT_EQ(filesIn(b.archivePath), QStringList{QStringLiteral("20260520.zip")});
    QTemporaryDir restored;
    // The single entry is the database file.
    EXPECT_EQ(unzipInto(zipPath, restored.path()).size(), 1);
    EXPECT_EQ(user.texts(QStringLiteral("error")), QStringList());
    EXPECT_EQ(user.texts(QStringLiteral("saveFileName")), QStringList(2, QString()));   // the list window's dialog has no title
    // Restores the fixture's connection closed above.
    reopen();
}

// The progress names the snapshot and then each entry as it is compressed; a cancel at any point
// leaves neither the archive nor its temporary file, and an older archive of that name stays.
TEST_F(Archive, ProgressNamesEachFileAndCancelLeavesNoArchive)
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
        QFile f(QDir(folder()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, name[0]));
    }
    const QString zipPath = QDir(b.archivePath).filePath(QStringLiteral("20260520.zip"));
    QStringList labels;
    int lastPercent = -1;
    bool rising = true;
    QString err;
    // WriteArchive is called directly with a progress callback that records each change of label
    // and checks that non-negative percents never fall.
    ASSERT_TRUE(WriteArchive(folder(), zipPath, &err, nullptr, [&](const QString &label, int percent) {
        if (labels.isEmpty() || labels.last() != label) labels << label;
        if (percent >= 0 && percent < lastPercent) rising = false;
        lastPercent = qMax(lastPercent, percent);
        return true;
    })) << err.toStdString();
    EXPECT_TRUE(rising);
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(labels.first().startsWith("Pillanatkép")) << labels.first().toStdString();
    // Four entries, the database snapshot plus the three files, each named exactly once with its
    // position.
    for (const char *entry : {"(1/4): mirabox.db", "(2/4): a.txt", "(3/4): b.txt", "(4/4): c.txt"})
        EXPECT_EQ(labels.filter(QLatin1String(entry)).size(), 1) << entry << "\n" << labels.join('\n').toStdString();

    // The zip just made is replaced by a file with known text, so each cancelled run can be shown
    // to leave it untouched.
    QFile::remove(zipPath);
    QFile old(zipPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older archive");
    old.close();
    // The second word of the snapshot comes from inside the engine's copy: a cancel there stops it.
    const struct {
        const char *at;
        int nth;
    } cancels[] = {{"Pillanatkép", 1}, {"Pillanatkép", 2}, {"Tömörítés…", 1}, {"a.txt", 1}, {"c.txt", 1}};
    for (const auto &c : cancels) {
        SCOPED_TRACE(std::string(c.at) + " #" + std::to_string(c.nth));
        err.clear();
        int seen = 0;
        EXPECT_FALSE(WriteArchive(folder(), zipPath, &err, nullptr, [&](const QString &label, int) {
            // Returning false is the cancel. seen counts matching labels, so nth can pick a later
            // one.
            return !(label.contains(QString::fromUtf8(c.at)) && ++seen == c.nth);
        }));
        EXPECT_EQ(err, kArchiveCancelled);
        // AllEntries with Hidden also catches a temporary file or folder left in the archive
        // folder.
        EXPECT_EQ(QDir(b.archivePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("20260520.zip")});
        QFile kept(zipPath);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("older archive"));
    }
}

TEST_F(Archive, UnwritableTargetLeavesNothingAndKeepsLastArchive)
{
    // The chosen name is taken by a folder: everything is written, the final step fails.
    const QString zipPath = QDir(b.archivePath).filePath(QStringLiteral("20260520.zip"));
    // mkpath puts a folder where the zip should go.
    ASSERT_TRUE(QDir().mkpath(zipPath));
    // A target whose folder is really a file cannot even be started.
    QFile blocker(work.filePath(QStringLiteral("fajl")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Each target must fail with one error whose text goes on past its fixed first line, and must
    // leave the last-archive date at its old value both in memory and in the ini.
    for (const QString &target : {zipPath, work.filePath(QStringLiteral("fajl/x.zip"))}) {
        ScriptedInteraction user;
        user.answers << target;
        EXPECT_FALSE(ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday));
        const QStringList errors = user.texts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Hiba az archiválás közben\n"))) << qPrintable(errors[0]);
        EXPECT_GT(errors[0].size(), QStringLiteral("Hiba az archiválás közben\n").size());
        EXPECT_EQ(b.lastArchive, kToday.addDays(-7));
        EXPECT_EQ(ini.readDate(QStringLiteral("Archive"), QStringLiteral("LastArchive"), {}), kToday.addDays(-7));
    }
    // Nothing remains anywhere: no zip in the archive folder, nothing inside the folder that
    // blocks the zip's name, and only the blocker file in the work folder.
    EXPECT_EQ(filesIn(b.archivePath), QStringList());
    EXPECT_EQ(QDir(zipPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(filesIn(work.path()), (QStringList{QStringLiteral("fajl")}));
}

// What killed runs left beside their archives (the work folder with the snapshot, the older
// versions' .part files) goes at the next archive into that folder and at start; a run still
// going holds its lock and keeps its folder; other files stay.
TEST_F(Archive, LeftoversOfKilledRunsAreRemovedNextTime)
{
    const QDir archive(b.archivePath);
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString dead = archive.filePath(QStringLiteral("20260519.zip.0123abcd.part"));
    const QString live = archive.filePath(QStringLiteral("20260519.zip.89abcdef.part"));
    // Two run folders shaped like those of killed runs, each with a lock file and a snapshot.
    for (const QString &run : {dead, live}) {
        ASSERT_TRUE(QDir().mkpath(run));
        put(QDir(run).filePath(QStringLiteral("lock")), {});
        put(QDir(run).filePath(QStringLiteral("mirabox.db")), QByteArray(100000, 'x'));
    }
    const int held = ::open(QFile::encodeName(QDir(live).filePath(QStringLiteral("lock"))).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    // An exclusive, non-blocking flock on the live folder's lock plays the part of a run still
    // going.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The two .part files that start with a zip name, one with a further suffix, are expected to
    // go. The .part file not named after a zip and the older zip stay.
    for (const char *name : {"20260518.zip.AbC123.part", "20260518.zip.AbC123.part.Xy12Z9", "jegyzet.part", "20260517.zip"})
        put(archive.filePath(QLatin1String(name)), "x");

    ScriptedInteraction user;
    user.answers << archive.filePath(QStringLiteral("20260520.zip"));
    ASSERT_TRUE(ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday));
    EXPECT_EQ(archive.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("20260517.zip"), QStringLiteral("20260519.zip.89abcdef.part"),
                           QStringLiteral("20260520.zip"), QStringLiteral("jegyzet.part")}));

    // The run ends (its lock goes): the start of the program finds its folder.
    ::close(held);
    // The count of removed items: only the folder whose lock is now free.
    EXPECT_EQ(RemoveArchiveLeftovers(b.archivePath), 1);
    EXPECT_FALSE(QFileInfo::exists(live));
}

TEST_F(Archive, MissingArchiveFolderFallsBackToTheDefault)
{
    ScriptedInteraction user;
    // Both the configured path and the default folder are missing before the call.
    b.archivePath = work.filePath(QStringLiteral("nincs/ilyen"));
    QDir(work.filePath(QStringLiteral("Archiv"))).removeRecursively();
    user.answers << QString();
    EXPECT_FALSE(ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday));
    EXPECT_EQ(user.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva.")});
    // The default folder is recreated and written back to the ini under Archive/Path.
    EXPECT_EQ(b.archivePath, work.filePath(QStringLiteral("Archiv")));
    EXPECT_TRUE(QFileInfo(b.archivePath).isDir());
    EXPECT_EQ(ini.readString(QStringLiteral("Archive"), QStringLiteral("Path")), b.archivePath);
}

TEST_F(Archive, SettingsAndDueRule)
{
    struct Case { const char *lastArchive; bool due; } cases[] = {
        {"2026.05.14", true},    // six days ago
        {"2026.05.15", false},   // five days ago
        {"2026.05.20", false},
        {nullptr, true},         // missing: ten days ago by default
    };
    for (const Case &c : cases) {
        IniFile i;
        if (c.lastArchive) i.writeString(QStringLiteral("Archive"), QStringLiteral("LastArchive"), QString::fromUtf8(c.lastArchive));
        TBeall s;
        s.workFolder = work.path();
        LoadArchiveSettings(i, s, kToday);
        // ArchiveDueAtExit takes no arguments and answers from what LoadArchiveSettings last
        // loaded, so each case loads first.
        EXPECT_EQ(ArchiveDueAtExit(), c.due) << (c.lastArchive ? c.lastArchive : "missing");
    }

    IniFile i;
    TBeall s;
    s.workFolder = work.path();
    // A trailing slash on the stored path is dropped.
    i.writeString(QStringLiteral("Archive"), QStringLiteral("Path"), work.path() + QStringLiteral("/"));
    LoadArchiveSettings(i, s, kToday);
    EXPECT_EQ(s.archivePath, work.path());
    EXPECT_EQ(s.lastArchive, kToday.addDays(-10));
    i.writeString(QStringLiteral("Archive"), QStringLiteral("Path"), work.filePath(QStringLiteral("eltunt")));
    LoadArchiveSettings(i, s, kToday);
    // A stored path that does not exist falls back to the Archiv folder under the work folder.
    EXPECT_EQ(s.archivePath, work.filePath(QStringLiteral("Archiv")));
    SaveArchiveSettings(i, s);
    EXPECT_EQ(i.readString(QStringLiteral("Archive"), QStringLiteral("Path")), s.archivePath);

    // A successful archive in this run settles the question at exit.
    ASSERT_TRUE(ArchiveDueAtExit());
    ScriptedInteraction user;
    user.answers << QDir(b.archivePath).filePath(QStringLiteral("a.zip"));
    ASSERT_TRUE(ArchiveDataFolder(folder(), ArchiveCaller::MainWindow, ini, b, kToday));
    EXPECT_FALSE(ArchiveDueAtExit());
}

TEST_F(Archive, ExitOfferAsksOnceDueAndArchivesOnYes)
{
    const testsupport::SettingsScope settings;
    Beall().workFolder = work.path();
    Beall().databaseFolder = folder();
    IniFile i;
    // OfferArchiveAtExit takes no date, so the settings are loaded against the current date.
    LoadArchiveSettings(i, Beall(), QDate::currentDate());   // LastArchive missing: due
    ASSERT_TRUE(ArchiveDueAtExit());
    ScriptedInteraction user;
    // A No writes nothing and leaves the archive due, so the next call asks again.
    user.answers << false;
    OfferArchiveAtExit();
    EXPECT_TRUE(filesIn(Beall().archivePath).isEmpty());
    // A Yes followed by the save dialog's path.
    user.answers << true << QDir(Beall().archivePath).filePath(QStringLiteral("kilep.zip"));
    OfferArchiveAtExit();
    EXPECT_EQ(filesIn(Beall().archivePath), QStringList{QStringLiteral("kilep.zip")});
    EXPECT_EQ(user.texts(QStringLiteral("question")),
              QStringList(2, QStringLiteral("Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?")));
    OfferArchiveAtExit();   // no longer due
    // Three texts were shown, two questions and one save dialog, so the third call asked nothing.
    EXPECT_EQ(user.shown.size(), 3);
}

// A server database is archived by the server's dump tool into the archive folder, and the dump
// brings the rows back into an empty database.
TEST_F(Archive, AServerDatabaseIsDumpedIntoTheArchiveFolderAndRestores)
{
    if (!testsupport::onServer()) GTEST_SKIP() << "no test server (MIRABOX_TEST_PG)";
    ExecSql(db(), QStringLiteral("INSERT INTO mert (mert) VALUES ('raklap')"));
    ScriptedInteraction user;
    // A name without an extension; the archive gets .dump rather than .zip for a server database.
    user.answers << QDir(b.archivePath).filePath(QStringLiteral("20260520"));
    ASSERT_TRUE(ArchiveDataFolder(databaseEntry(), ArchiveCaller::MainWindow, ini, b, kToday))
        << user.texts(QStringLiteral("error")).join(u'\n').toStdString();
    EXPECT_EQ(filesIn(b.archivePath), QStringList{QStringLiteral("20260520.dump")});
    EXPECT_EQ(b.lastArchive, kToday);

    const QString target = testsupport::newServerDatabase();
    QString err;
    ASSERT_TRUE(RestoreServerArchive(QDir(b.archivePath).filePath(QStringLiteral("20260520.dump")), target, &err)) << err.toStdString();
    const QSqlDatabase restored = store::openDatabase(target, QStringLiteral("visszaallitott"));
    for (const char *table : {"mert", "prntip", "felhasznalo", "beallit"}) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
        // The two fallbacks differ, so a failed count on both sides cannot pass as equal.
        EXPECT_EQ(SqlInt(restored, count, -1), SqlInt(db(), count, -2)) << table;
    }
    store::closeDatabase(QStringLiteral("visszaallitott"));
    // Into a database that is not empty the restore refuses, and says why.
    EXPECT_FALSE(RestoreServerArchive(QDir(b.archivePath).filePath(QStringLiteral("20260520.dump")), target, &err));
    // The refusal's message is the restore tool's own, prefixed with the tool's name.
    EXPECT_TRUE(err.startsWith(QStringLiteral("pg_restore: "))) << err.toStdString();
}
