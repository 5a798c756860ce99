// The help menu's work without a screen: files opened or missing, the news program, the
// information text and the splash fade counted in steps.
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "comm/Help.h"
#include "store/Database.h"
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the help menu actions without a screen. The program folder points at a temporary directory,
// and the URL opener and program starter are replaced with lambdas that only record their
// arguments. touch() creates the files the actions look for, so each test first runs an action
// with nothing present and checks the recorded messages, then runs it again after creating the
// file. A separate test counts the splash fade's steps and opacity values.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The help actions are expected to build their paths from this folder, so the files
        // touch() makes are the ones they find.
        Beall().programFolder = m_dir.path();
        m_opener = comm::urlOpener();
        m_starter = comm::programStarter();
        // The stored originals are put back in TearDown, so these tests open no real browser and
        // start no real program.
        comm::urlOpener() = [this](const QUrl &u) { opened << u; return true; };
        // Each start is kept as "program|working folder" in one string, which the news test
        // compares whole.
        comm::programStarter() = [this](const QString &p, const QString &f) { started << p + u'|' + f; return true; };
    }
    void TearDown() override
    {
        comm::urlOpener() = m_opener;
        comm::programStarter() = m_starter;
    }
    void touch(const QString &relative, QFile::Permissions extra = {})
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Extra permissions are added after writing. The news test needs owner execute before the
        // program counts as installed.
        f.setPermissions(f.permissions() | extra);
    }
    QTemporaryDir m_dir;
    testsupport::SettingsScope m_settings;
    comm::UrlOpener m_opener;
    comm::ProgramStarter m_starter;
    QList<QUrl> opened;
    QStringList started;
};

} // namespace

TEST_F(HelpTest, HelpAndDocumentationOpenTheirFilesOrSayWhatIsMissing)
{
    ScriptedInteraction user;
    EXPECT_TRUE(comm::helpPage().isEmpty());
    comm::OpenDocumentation();
    EXPECT_TRUE(opened.isEmpty());
    // Two warnings are recorded: the first about the missing help, the second naming the missing
    // PDF by its path under the program folder.
    ASSERT_EQ(user.texts(QStringLiteral("warning")).size(), 2);
    EXPECT_TRUE(user.texts().at(0).contains(QStringLiteral("A súgó nem található")));
    EXPECT_TRUE(user.texts().at(1).contains(QStringLiteral("Doc/QTX_Mirabox.pdf")));

    touch(QStringLiteral("Help/index.htm"));
    touch(QStringLiteral("Doc/QTX_Mirabox.pdf"));
    user.shown.clear();
    EXPECT_EQ(comm::helpPage(), m_dir.filePath(QStringLiteral("Help/index.htm")));
    comm::OpenDocumentation();
    EXPECT_TRUE(user.shown.isEmpty());
    // The PDF reaches the opener as a local-file URL.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Doc/QTX_Mirabox.pdf")))}));
}

TEST_F(HelpTest, NewsProgramStartsOnlyWhenInstalled)
{
    ScriptedInteraction user;
    comm::StartNews();
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(user.texts(QStringLiteral("info")).size(), 1);
    EXPECT_TRUE(user.texts().first().startsWith(QStringLiteral("Az újdonságokat letöltő program nincs telepítve")));

    // Once the file has owner execute, the start names it and uses the program folder as its
    // working folder.
    touch(QStringLiteral("Ujdonsag"), QFile::ExeOwner);
    comm::StartNews();
    EXPECT_EQ(started, QStringList{m_dir.filePath(QStringLiteral("Ujdonsag")) + u'|' + m_dir.path()});
}

TEST_F(HelpTest, MakerContactsAndTexts)
{
    comm::MailToMaker();
    comm::OpenMakerSite();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened[0].path(), QString::fromLatin1(comm::kSupportMail));
    // Fully decoded, the mailto URL carries the support address and a subject parameter.
    EXPECT_EQ(opened[0].toString(QUrl::FullyDecoded), QStringLiteral("mailto:%1?subject=Raktár program").arg(comm::kSupportMail));
    EXPECT_EQ(opened[1], QUrl(QString::fromLatin1(comm::kWebSite)));

    // The password in the text is whatever the seed gives a new database.
    const QString seeded = store::seedDefault(QStringLiteral("Rendszergazda"), QStringLiteral("KezdoJelszo"));
    ASSERT_FALSE(seeded.isEmpty());
    // The argument appears in the text in double quotes, and the seeded user name appears
    // lowercased as "rendszergazda".
    const QStringList lines = comm::readmeText(QStringLiteral("abcdefg")).split(u'\n');
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("QTX Mirabox"), QString(60, u'-'), QStringLiteral("Fontos információk"),
                                            QString(60, u'-')}));
    EXPECT_TRUE(comm::readmeText(QStringLiteral("abcdefg")).contains(QStringLiteral("\"abcdefg\"")));
    EXPECT_TRUE(comm::readmeText(QStringLiteral("abcdefg")).contains(QStringLiteral("\"rendszergazda\"")));
    EXPECT_EQ(comm::aboutProductLabel(), QStringLiteral("QTX Mirabox\nV14.2.0.333"));
}

TEST(SplashFade, ClosesAfterTwentyThreeStepsAtTwentyFive)
{
    comm::SplashFade f;
    EXPECT_EQ(f.opacity(), 255);
    QList<int> seen;
    while (!f.step()) seen << f.opacity();
    // Each step lowers opacity by 10. This gives 255 − 23 × 10 = 25 at closing, and the 22nd
    // recorded value is 255 − 220 = 35.
    EXPECT_EQ(f.steps(), 23);
    EXPECT_EQ(f.opacity(), 25);
    EXPECT_EQ(seen.size(), 22);
    EXPECT_EQ(seen.last(), 35);
    // The fade after the first second: 23 ticks of 21 ms, about half a second.
    EXPECT_EQ(comm::SplashFade::kDelayMs, 1000);
    // 23 steps at 21 ms each give 483 ms.
    EXPECT_EQ(f.steps() * comm::SplashFade::kStepMs, 483);
}
