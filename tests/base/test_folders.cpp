// Where the program finds and keeps its files: run from its build folder or a copied folder it
// uses its own folder; installed (bin beside share/qtx-mirabox) it writes only into the work folder.
#include "base/BuildInfo.h"
#include "base/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Folders, InstalledOrNotDecidesWhereShippedFilesAreReadAndOwnFilesWritten)
{
    QTemporaryDir root, home;
    const QString bin = root.filePath("usr/bin"), build = root.filePath("build");
    const QString data = QDir::cleanPath(QDir(bin).filePath(base::kInstalledDataFolder));
    const QString lib = QDir::cleanPath(QDir(bin).filePath(base::kInstalledLibFolder));
    QDir().mkpath(build);
    QDir().mkpath(data);
    const QString userWork = QDir(home.path()).filePath("QTX_Mirabox");

    struct Case {
        const char *name;
        QString program;
        bool iniBeside;
        QString work, data, lib, files;
        bool installed;
    } cases[] = {
        {"build folder", build, false, userWork, build, build, build, false},
        {"copied folder with its INI", build, true, build, build, build, build, false},
        {"installed", bin, false, userWork, data, lib, userWork, true},
        // An administrator's INI beside an installed program makes that folder the work folder.
        {"installed with an INI beside", bin, true, bin, data, lib, bin, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = QDir(c.program).filePath("QTX_Mirabox.ini");
        if (c.iniBeside) write(ini, "");
        const Folders f = findFolders(c.program, home.path());
        EXPECT_EQ(f.work, c.work);
        EXPECT_EQ(f.data, c.data);
        EXPECT_EQ(f.lib, c.lib);
        EXPECT_EQ(f.files, c.files);
        EXPECT_EQ(f.installed, c.installed);
        QFile::remove(ini);
    }
}

TEST(Folders, InstalledProgramCopiesMissingTemplatesToTheWorkFolderAndWritesNothingBesideItself)
{
    QTemporaryDir root, home;
    const QString bin = root.filePath("usr/bin");
    const QString data = QDir::cleanPath(QDir(bin).filePath(base::kInstalledDataFolder));
    QDir().mkpath(bin);
    for (const char *name : {"teteje.htm", "sor.htm", "alja.htm"}) write(QDir(data).filePath(QStringLiteral("Html/") + name), "minta");

    const Folders f = findFolders(bin, home.path());
    ASSERT_TRUE(f.installed);
    // The shop's own edited template stays as the shop left it.
    write(QDir(f.work).filePath("Html/sor.htm"), "sajat");
    QString err;
    ASSERT_TRUE(createFolders(f, &err)) << err.toStdString();
    EXPECT_EQ(read(QDir(f.work).filePath("Html/teteje.htm")), "minta");
    EXPECT_EQ(read(QDir(f.work).filePath("Html/alja.htm")), "minta");
    EXPECT_EQ(read(QDir(f.work).filePath("Html/sor.htm")), "sajat");
    EXPECT_TRUE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
