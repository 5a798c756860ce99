// The language template's file side: window keys never overwrite a translation, report keys
// always take the built-in texts, the footer's tagged id is left out, and nothing is written
// unless the dump is on.
#include "base/IniFile.h"
#include "base/LanguageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the language dump at lang.ini in a fresh temporary folder before each test and turns it
// off afterwards, so no test writes into another's file.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override { base::setLanguageFile(path()); }
    // An empty path switches the dump off, which is the state the last test checks.
    void TearDown() override { base::setLanguageFile(QString()); }
    QString path() const { return m_dir.filePath(QStringLiteral("lang.ini")); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LanguageFileTest, WindowKeysKeepTranslationsAndOrder)
{
    // Keys are written in the order given, and an empty text still creates its key.
    base::writeWindowTexts(QStringLiteral("frm_X"), {{QStringLiteral("Caption"), QStringLiteral("Ablak")},
                                                     {QStringLiteral("aUj.Caption"), QStringLiteral("Új")},
                                                     {QStringLiteral("aUj.Hint"), QString()}});
    IniFile ini(path());
    EXPECT_EQ(ini.keys(QStringLiteral("frm_X")),
              (QStringList{QStringLiteral("Caption"), QStringLiteral("aUj.Caption"), QStringLiteral("aUj.Hint")}));
    // Stands for a translator editing the file between two runs.
    ini.writeString(QStringLiteral("frm_X"), QStringLiteral("Caption"), QStringLiteral("Window"));
    ASSERT_TRUE(ini.save(path()));

    base::writeWindowTexts(QStringLiteral("frm_X"), {{QStringLiteral("Caption"), QStringLiteral("Ablak")},
                                                     {QStringLiteral("aUj.Hint"), QStringLiteral("Új sor")}});
    IniFile again(path());
    // A later dump leaves a non-empty translation alone but fills a key that was left empty.
    EXPECT_EQ(again.readString(QStringLiteral("frm_X"), QStringLiteral("Caption")), QStringLiteral("Window"));
    EXPECT_EQ(again.readString(QStringLiteral("frm_X"), QStringLiteral("aUj.Hint")), QStringLiteral("Új sor")); // was empty
}

TEST_F(LanguageFileTest, ReportKeysAreRewrittenAndTaggedIdSkipped)
{
    using T = base::ReportText;
    // The third text carries kSkipTag, so its key never appears in the file.
    const QList<T> texts{{QStringLiteral("QRLabel1"), T::Label, QStringLiteral("Cikkszám"), 0},
                         {QStringLiteral("QRSysData1"), T::SystemData, QStringLiteral("Oldal"), 0},
                         {QStringLiteral("lbAzon"), T::Label, QStringLiteral("qrKeszlet"), base::kSkipTag}};
    // Each report dump writes ReportTitle first, then ".Caption" for labels and ".Text" for system
    // data, as the key list below shows.
    base::ReportLanguageHook(QStringLiteral("qrKeszlet"), QStringLiteral("Raktári készletek"), texts);
    IniFile ini(path());
    ini.writeString(QStringLiteral("qrKeszlet"), QStringLiteral("QRLabel1.Caption"), QStringLiteral("Item code"));
    ASSERT_TRUE(ini.save(path()));

    base::ReportLanguageHook(QStringLiteral("qrKeszlet"), QStringLiteral("Raktári készletek"), texts);
    IniFile again(path());
    EXPECT_EQ(again.keys(QStringLiteral("qrKeszlet")),
              (QStringList{QStringLiteral("ReportTitle"), QStringLiteral("QRLabel1.Caption"), QStringLiteral("QRSysData1.Text")}));
    // Unlike window keys, report keys take the built-in text on every dump, which undoes the
    // translator's edit.
    EXPECT_EQ(again.readString(QStringLiteral("qrKeszlet"), QStringLiteral("QRLabel1.Caption")), QStringLiteral("Cikkszám"));
}

TEST_F(LanguageFileTest, ATranslatorsCommentLinesSurviveEveryRewrite)
{
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines starting with ';' or '#' must stay in their positions through both a window dump and a
    // report dump.
    f.write("; lang.ini: angol fordítás, 2026\r\n"
            "[frm_X]\r\n"
            "; a címsor rövid legyen\r\n"
            "Caption=Window\r\n"
            "# még nincs kész\r\n"
            "\r\n"
            "[qrKeszlet]\r\n"
            "; a nyomtatvány címe\r\n"
            "ReportTitle=Stock\r\n");
    f.close();
    base::writeWindowTexts(QStringLiteral("frm_X"), {{QStringLiteral("Caption"), QStringLiteral("Ablak")},
                                                     {QStringLiteral("aUj.Caption"), QStringLiteral("Új")}});
    // Even with an empty text list, the report dump replaces ReportTitle with the built-in title.
    base::ReportLanguageHook(QStringLiteral("qrKeszlet"), QStringLiteral("Raktári készletek"), {});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected text shows a blank line added before each header, comments kept where they
    // stood, and the new window key placed after the trailing comment of its section.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("; lang.ini: angol fordítás, 2026\r\n"
                             "\r\n[frm_X]\r\n"
                             "; a címsor rövid legyen\r\n"
                             "Caption=Window\r\n"
                             "# még nincs kész\r\n"
                             "aUj.Caption=Új\r\n"
                             "\r\n[qrKeszlet]\r\n"
                             "; a nyomtatvány címe\r\n"
                             "ReportTitle=Raktári készletek\r\n"));
    IniFile ini(path());
    // Comment lines are never read back as keys.
    EXPECT_EQ(ini.keys(QStringLiteral("frm_X")), (QStringList{QStringLiteral("Caption"), QStringLiteral("aUj.Caption")}));
}

TEST_F(LanguageFileTest, NothingIsWrittenWhenTheDumpIsOff)
{
    base::setLanguageFile(QString());
    base::writeWindowTexts(QStringLiteral("frm_X"), {{QStringLiteral("Caption"), QStringLiteral("Ablak")}});
    base::ReportLanguageHook(QStringLiteral("qrX"), QStringLiteral("X"), {});
    // With no language file set, neither writer creates a file.
    EXPECT_FALSE(QFile::exists(path()));

    // Only a lowercase "kiir" directly after the program name turns the dump on; capitals or a
    // later position do not.
    const std::pair<QStringList, bool> args[] = {
        {{QStringLiteral("QTX_Mirabox")}, false},
        {{QStringLiteral("QTX_Mirabox"), QStringLiteral("KIIR")}, false},
        {{QStringLiteral("QTX_Mirabox"), QStringLiteral("kiir")}, true},
        {{QStringLiteral("QTX_Mirabox"), QStringLiteral("x"), QStringLiteral("kiir")}, false},
    };
    for (const auto &[list, on] : args) EXPECT_EQ(base::isLanguageDumpArgument(list), on) << list.join(u' ').toStdString();
}
