// The user guide stays whole: every menu caption, window, shared message and error text of the
// program is in it, every window's F1 lands on a section that exists, its pictures were made by
// the build, and F1 opens the guide at the window's section.
#include "ScriptedInteraction.h"
#include "UiTestSupport.h"

#include "app/ui/MainActionTable.h"
#include "app/ui/MainWindow.h"
#include "comm/Help.h"
#include "comm/ui/HelpWindows.h"
#include "store/Settings.h"
#include "widgets/HelpKey.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

// Returns an empty string when the file cannot be opened, so an unreadable guide shows up as the
// empty-source assertion in the first test instead of as an error here.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Read once per run through a function-local static, so every test here sees the same text,
// including the empty text of a failed read.
const QString &guideSource()
{
    static const QString text = readFile(testsupport::sourcePath(QStringLiteral("data/help/index.htm")));
    return text;
}

// The guide as a reader sees it: no tags, entities decoded, white space collapsed.
const QString &guideText()
{
    // Tags are stripped before entities are decoded, so an escaped "&lt;b&gt;" in the prose
    // survives as the literal "<b>" instead of being removed as a tag. "&amp;" is decoded last, so
    // "&amp;lt;" ends as "&lt;" and not "<". simplified() then joins a caption that the HTML
    // splits across lines back into single spaces, so it can still match.
    static const QString text = [] {
        QString t = guideSource();
        t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        return t.simplified();
    }();
    return text;
}

// Every source file of the program, read once.
const QStringList &programSources()
{
    // Walks src recursively for .cpp and .h files. Their order does not matter, because matches()
    // puts what it finds into a set and sorts it.
    static const QStringList sources = [] {
        QStringList out;
        QDirIterator it(testsupport::sourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << readFile(it.next());
        return out;
    }();
    return sources;
}

// Gathers capture group 1 of every match in every text. The set keeps a name used in many files
// only once, and the sort keeps the failure listings stable from run to run. The pattern must have
// a capture group.
QStringList matches(const QRegularExpression &re, const QStringList &texts)
{
    QSet<QString> found;
    for (const QString &t : texts)
        for (auto it = re.globalMatch(t); it.hasNext();) found.insert(it.next().captured(1));
    QStringList out(found.begin(), found.end());
    out.sort();
    return out;
}

// The shown part of a message literal: up to its first argument or line break, without a
// trailing colon.
QString shownPart(QString literal)
{
    // Source escapes are undone so the text reads as the guide shows it. Example: the literal text
    // Missing file: %1\n is cut at "%1" to "Missing file:", and the colon is then dropped, giving
    // "Missing file". The split pattern matches the two-character source escapes \r and \n, not
    // real line breaks.
    literal.replace(QLatin1String("\\\""), QLatin1String("\""));
    literal = literal.split(QRegularExpression(QStringLiteral(R"(%\d|\\r|\\n)"))).first().trimmed();
    while (literal.endsWith(u':')) literal.chop(1);
    return literal.trimmed();
}

// Empty texts are skipped, so a literal that begins with an argument, and so has an empty shown
// part, is never reported. Matching is a substring search of the reader's text, so the guide may
// quote a text in the middle of a sentence.
QStringList missingFromGuide(const QStringList &texts)
{
    QStringList missing;
    for (const QString &t : texts)
        if (!t.isEmpty() && !guideText().contains(t)) missing << t;
    return missing;
}

std::string list(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

QStringList windowNames()
{
    // Only a literal that is exactly frm_ followed by letters, digits and underscores counts. A
    // composed key such as "frm_Main@%1" is not picked up.
    return matches(QRegularExpression(QStringLiteral(R"re("(frm_[A-Za-z0-9_]+)")re")), programSources());
}

} // namespace

TEST(Guide, NamesEveryMenuCaptionWindowAndMessage)
{
    // Without this guard, an unreadable guide would make every later check list every text as
    // missing.
    ASSERT_FALSE(guideSource().isEmpty());
    QStringList captions;
    // Each action's caption must be in the guide, and so must its hint when it has one. Menu
    // titles come from the separate menu bar table.
    for (const MainWindow::ActionDef &d : MainWindow::actionTable()) {
        captions << QString::fromUtf8(d.caption);
        if (d.hint) captions << QString::fromUtf8(d.hint);
    }
    for (const auto &menu : mainactions::menuBar()) captions << menu.first;
    EXPECT_EQ(missingFromGuide(captions), QStringList()) << "menu captions: " << list(missingFromGuide(captions));

    const QStringList windows = windowNames();
    // The lower bound guards the pattern itself: if it stopped matching, an empty list would pass
    // the missing check without checking anything.
    EXPECT_GT(windows.size(), 40);
    EXPECT_EQ(missingFromGuide(windows), QStringList()) << "windows: " << list(missingFromGuide(windows));

    QStringList shared;
    // Captures the contents of each QStringLiteral("...") in the shared messages header. The
    // (?:[^"\\]|\\.) part lets an escaped quote stay inside the match instead of ending it.
    for (const QString &s :
         matches(QRegularExpression(QStringLiteral(R"re(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re")),
                 {readFile(testsupport::sourcePath(QStringLiteral("src/base/Messages.h")))}))
        shared << shownPart(s);
    EXPECT_EQ(missingFromGuide(shared), QStringList()) << "shared messages: " << list(missingFromGuide(shared));

    // Error and warning boxes and the rules' refusals, as far as their text stands in the call.
    QStringList errors;
    // Catches ui().error(, ui().warning( and DbError( calls whose first argument is a string
    // literal, with or without QStringLiteral. A message built from a variable is not seen.
    for (const QString &s : matches(QRegularExpression(QStringLiteral(
                                        R"re((?:ui\(\)\.(?:error|warning)|DbError)\(\s*(?:QStringLiteral\()?\s*"((?:[^"\\]|\\.)*)")re")),
                                    programSources())) {
        const QString shown = shownPart(s);
        // Shown parts shorter than 8 characters are dropped, so a literal that is almost all
        // argument, or a single short word before its argument, is not demanded from the guide.
        if (shown.size() >= 8) errors << shown;
    }
    // Same guard as the window count: a pattern that no longer matches must not pass unnoticed.
    EXPECT_GT(errors.size(), 50);
    EXPECT_EQ(missingFromGuide(errors), QStringList()) << "error texts: " << list(missingFromGuide(errors));
}

TEST(Guide, EveryWindowOpensASectionThatExists)
{
    QStringList noTopic, noAnchor;
    // An empty anchor means helpAnchor has no section for that window name.
    for (const QString &name : windowNames())
        if (comm::helpAnchor(name).isEmpty()) noTopic << name;
    EXPECT_EQ(noTopic, QStringList()) << "windows without a section: " << list(noTopic);
    // Each registered topic's anchor must be in the raw source as id="...". guideText() cannot be
    // used here, because its tags are stripped. A failure is reported as topic>anchor.
    for (const comm::HelpTopic &t : comm::helpTopics())
        if (!guideSource().contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(t.anchor))))
            noAnchor << QString::fromLatin1(t.topic) + u'>' + QString::fromLatin1(t.anchor);
    EXPECT_EQ(noAnchor, QStringList()) << "anchors missing from the guide: " << list(noAnchor);
    // Each main page from ItemsPage to DocumentsPage needs its own frm_Main@page key. The loop
    // checks every integer between the two enum values.
    for (int page = MainWindow::ItemsPage; page <= MainWindow::DocumentsPage; ++page)
        EXPECT_FALSE(comm::helpAnchor(QStringLiteral("frm_Main@%1").arg(page)).isEmpty()) << page;
}

TEST(Guide, BuiltWithItsPicturesContentsAndIndex)
{
    // The help folder produced by the build, given at compile time, not the data/help source
    // folder.
    const QDir help(QStringLiteral(MIRABOX_HELP_DIR));
    QStringList missing;
    // Each img src in the source guide is resolved against the built folder and must be a file
    // there.
    for (const QString &src : matches(QRegularExpression(QStringLiteral(R"re(<img src="([^"]+)")re")), {guideSource()}))
        if (!QFileInfo(help.filePath(src)).isFile()) missing << src;
    EXPECT_EQ(missing, QStringList()) << "pictures not made by the build: " << list(missing);

    // The built index must contain three generated pieces: a contents link, a row of the key index
    // and a row of the message index.
    const QString built = readFile(help.filePath(QStringLiteral("index.htm")));
    EXPECT_TRUE(built.contains(QStringLiteral("<a href=\"#hibauzenetek\">"))) << "no table of contents";
    EXPECT_TRUE(built.contains(QStringLiteral("<td>Ctrl+Enter</td>"))) << "no index of keys";
    EXPECT_TRUE(built.contains(QStringLiteral("<td>Nem létező cikkszám</td>"))) << "no index of messages";
    // QFileInfo::size() gives 0 for a file that does not exist, so a missing PDF fails this bound
    // as well.
    EXPECT_GT(QFileInfo(help.filePath(QStringLiteral("../Doc/QTX_Mirabox.pdf"))).size(), 100000);
}

class ContextHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the program folder at the temporary folder, so F1 finds the three-section guide
        // written below, not the real one. Each heading carries both an id and a named anchor.
        Beall().programFolder = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("Help"));
        QFile f(m_dir.filePath(QStringLiteral("Help/index.htm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h2 id=\"tartalom\"><a name=\"tartalom\"></a>T</h2>"
                "<h2 id=\"kassza\"><a name=\"kassza\"></a>K</h2><h2 id=\"szerkeszto\"><a name=\"szerkeszto\"></a>Sz</h2>"
                "</body></html>");
        f.close();
        // Installed after the guide file exists. TearDown installs an empty handler, so later
        // tests in the same process get no F1 handling.
        InstallContextHelp();
    }
    void TearDown() override { InstallHelpKey({}); }

    // Direct children only, because the guide opens as a child of the window where F1 was pressed.
    // A guide opened for another window is not found.
    static HelpWindow *guideOf(QWidget &w) { return w.findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly); }

    QTemporaryDir m_dir;
    testsupport::SettingsScope m_settings;
};

TEST_F(ContextHelp, F1OpensTheSectionOfTheWindowOrOfTheWindowItCameFrom)
{
    QDialog box;
    // The expected fragment below shows that this name maps to the "kassza" section.
    box.setObjectName(QStringLiteral("frm_Cassa"));
    box.show();
    testsupport::press(&box, Qt::Key_F1);
    HelpWindow *h = guideOf(box);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->browser()->source().fragment(), QStringLiteral("kassza"));
    // F1 again reuses the open guide; F1 inside the guide moves it, it does not open another.
    testsupport::press(&box, Qt::Key_F1);
    // findChildren is recursive by default, so a second guide opened under the first one would
    // also raise this count.
    EXPECT_EQ(box.findChildren<HelpWindow *>().size(), 1);
    testsupport::press(h->browser(), Qt::Key_F1);
    EXPECT_EQ(box.findChildren<HelpWindow *>().size(), 1);

    // A prompt without a section of its own opens its editor's section.
    QDialog editor;
    editor.setObjectName(QStringLiteral("frm_Mozgas"));
    // The prompt's own name has no section, so HelpTopicOf climbs to its parent, whose section is
    // "szerkeszto".
    QDialog prompt(&editor);
    prompt.setObjectName(QStringLiteral("frm_Ismeretlen"));
    EXPECT_EQ(HelpTopicOf(&prompt), QStringLiteral("frm_Mozgas"));
    prompt.show();
    testsupport::press(&prompt, Qt::Key_F1);
    ASSERT_NE(guideOf(prompt), nullptr);
    EXPECT_EQ(guideOf(prompt)->browser()->source().fragment(), QStringLiteral("szerkeszto"));
    QDialog alone;
    // A window with no name and no parent falls back to the main window's topic.
    EXPECT_EQ(HelpTopicOf(&alone), QStringLiteral("frm_Main"));

    // Shift+F1 is not the context help.
    QDialog other;
    // A new window with the same name, so the guide already open under box cannot hide the result.
    other.setObjectName(QStringLiteral("frm_Cassa"));
    other.show();
    testsupport::press(&other, Qt::Key_F1, {}, Qt::ShiftModifier);
    EXPECT_EQ(guideOf(other), nullptr);
}

TEST_F(ContextHelp, AMissingGuideIsToldAndOpensNothing)
{
    // Removes the guide written in SetUp, so the help lookup finds no file.
    QFile::remove(m_dir.filePath(QStringLiteral("Help/index.htm")));
    // Records warnings instead of showing boxes, so F1 does not block on a modal message.
    ScriptedInteraction user;
    QDialog box;
    box.setObjectName(QStringLiteral("frm_Cassa"));
    box.show();
    testsupport::press(&box, Qt::Key_F1);
    EXPECT_EQ(guideOf(box), nullptr);
    ASSERT_EQ(user.texts(QStringLiteral("warning")).size(), 1);
    // The first recorded text must be the not-found notice.
    EXPECT_TRUE(user.texts().first().startsWith(QStringLiteral("A súgó nem található")));
}
