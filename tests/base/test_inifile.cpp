/*
 * Exercises IniFile, an in-memory INI document that loads a file, answers section and key lookups
 * case-insensitively, and saves back in UTF-8 with CRLF line ends. Saving keeps comments and
 * unknown entries where they stood, and writes one blank line before each header that does not
 * start the file. The target is replaced through a temporary file. Loading accepts UTF-8 with or
 * without a BOM as well as Windows-1250 text, and skips malformed lines. Typed readers return the
 * caller's default for anything they cannot parse.
 */
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder. file() maps a bare name into it, and the byte helpers
// let tests compare exact file contents.
class IniFileTest : public ::testing::Test {
protected:
    QString file(const QString &name) const { return m_dir.filePath(name); }

    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readBytes(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, so every test starts from an empty
    // folder.
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, RoundTripKeepsUnknownSectionsKeysAndCommentsInOrder)
{
    writeBytes("a.ini",
               "; kept where it stood\r\n"
               "[Defaults]\r\n"
               "HtmlPath=C:\\Mirabox\\Html\r\n"
               "Secret=kept\r\n"
               "\r\n"
               "[Dymo]\r\n"
               "Printer = LabelWriter 450 \r\n"
               "[Screen]\r\n"
               "FontSize=9\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.load(file("a.ini")));
    // An existing key keeps its place. A new key goes after the last key of its section, and a new
    // section is appended at the end of the file.
    ini.writeInteger("Screen", "FontSize", 11);
    ini.writeString("Defaults", "KatSzur", "1");
    ini.writeString("Mail", "KEmil", "bolt@példa.hu");
    ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();

    // Blank lines are regenerated, not kept: exactly one precedes each header after the first
    // line. Spaces around '=' and trailing blanks are trimmed, and the non-ASCII value is written
    // as UTF-8.
    EXPECT_EQ(readBytes("a.ini"),
              QByteArray("; kept where it stood\r\n"
                         "\r\n"
                         "[Defaults]\r\n"
                         "HtmlPath=C:\\Mirabox\\Html\r\n"
                         "Secret=kept\r\n"
                         "KatSzur=1\r\n"
                         "\r\n"
                         "[Dymo]\r\n"
                         "Printer=LabelWriter 450\r\n"
                         "\r\n"
                         "[Screen]\r\n"
                         "FontSize=11\r\n"
                         "\r\n"
                         "[Mail]\r\n"
                         "KEmil=bolt@p\xC3\xA9lda.hu\r\n"));

    IniFile again(file("a.ini"));
    EXPECT_EQ(again.readString("Mail", "KEmil"), QString::fromUtf8("bolt@példa.hu"));
    // sections() lists names in file order, so the appended Mail section comes last.
    EXPECT_EQ(again.sections(), QStringList({"Defaults", "Dymo", "Screen", "Mail"}));
}

TEST_F(IniFileTest, NamesCompareCaseInsensitivelyAndKeepFirstSpelling)
{
    writeBytes("a.ini",
               "orphan=before any section\n"
               "[frm_Main]\n"
               "Left=10\n"
               "LEFT=99\n"
               "[Other]\n"
               "x=1\n"
               "[FRM_MAIN]\n"
               "Top=20\n");
    IniFile ini(file("a.ini"));
    // Left=10 wins over LEFT=99 because, of duplicate keys, the first is the one read.
    EXPECT_EQ(ini.readInteger("FRM_main", "left", 0), 10);
    EXPECT_EQ(ini.readInteger("frm_main", "TOP", 0), 20);
    // The second header, spelled FRM_MAIN, merges into frm_Main instead of opening a new section,
    // so only two names are listed.
    EXPECT_EQ(ini.sections(), QStringList({"frm_Main", "Other"}));
    EXPECT_EQ(ini.keys("frm_main"), QStringList({"Left", "Top"}));
    EXPECT_TRUE(ini.sectionExists("other"));
    // A key before any header belongs to no section and is not kept.
    EXPECT_FALSE(ini.valueExists("frm_Main", "orphan"));

    ini.writeInteger("FRM_MAIN", "LEFT", 30);
    ini.writeInteger("frm_main", "Width", 640);
    ASSERT_TRUE(ini.save());
    // The saved text drops the orphan line and the duplicate LEFT, and moves Top under the merged
    // header. Writing LEFT keeps the stored spelling "Left".
    EXPECT_EQ(readBytes("a.ini"),
              QByteArray("[frm_Main]\r\nLeft=30\r\nTop=20\r\nWidth=640\r\n\r\n[Other]\r\nx=1\r\n"));
}

TEST_F(IniFileTest, ReadsLegacyWindows1250AndWritesUtf8)
{
    // "[Cég]", "Név=Árvíztűrő tükörfúrógép", "Kód=ŐŰ" in Windows-1250.
    writeBytes("legacy.ini",
               "[C\xE9g]\r\n"
               "N\xE9v=\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p\r\n"
               "K\xF3" "d=\xD5\xDB\r\n");
    IniFile ini(file("legacy.ini"));
    // Case folding covers accented letters too, so "cég" finds "Cég".
    EXPECT_EQ(ini.readString("cég", "név"), QString::fromUtf8("Árvíztűrő tükörfúrógép"));
    EXPECT_EQ(ini.readString("CÉG", "KÓD"), QString::fromUtf8("ŐŰ"));

    ASSERT_TRUE(ini.save());
    // Saving rewrites the whole file, so the Windows-1250 letters come back as UTF-8 byte pairs.
    EXPECT_TRUE(readBytes("legacy.ini").contains("K\xC3\xB3" "d=\xC5\x90\xC5\xB0\r\n"));
    IniFile again(file("legacy.ini"));
    EXPECT_EQ(again.readString("Cég", "Név"), QString::fromUtf8("Árvíztűrő tükörfúrógép"));
}

TEST_F(IniFileTest, ReadsUtf8WithBom)
{
    // The BOM is stripped and does not become part of the first section name.
    writeBytes("bom.ini", "\xEF\xBB\xBF[Rakt\xC3\xA1r]\nHely=\xC5\x90rs\xC3\xA9g\n");
    IniFile ini(file("bom.ini"));
    EXPECT_EQ(ini.sections(), QStringList({QString::fromUtf8("Raktár")}));
    EXPECT_EQ(ini.readString("Raktár", "Hely"), QString::fromUtf8("Őrség"));
}

TEST_F(IniFileTest, SkipsGarbageAndOverlongLinesAndReadsTheRest)
{
    writeBytes("junk.ini",
               QByteArray("[A]\n"
                          "good=1\n"
                          "no equals sign here\n"
                          "=no key\n")
               + QByteArray("\x00\x01\xFF\xFE=binary\x7F\n", 14)
               + "long=" + QByteArray(IniFile::kMaxLine + 10, 'x') + "\n"
               + "[broken\n"
                 "lost=1\n"
                 "[]\n"
                 "lost2=1\n"
                 "[B]\n"
                 "N\xC3\xA9v=\xC5\x90\n"
                 "  spaced key  =  a = b  \n"
                 "empty=\n");
    IniFile ini(file("junk.ini"));
    // Headers missing ']' or with an empty name are dropped, together with the keys under them up
    // to the next valid header.
    EXPECT_EQ(ini.sections(), QStringList({"A", "B"}));
    // Lines with no '=', an empty key, binary bytes or more than kMaxLine characters are skipped,
    // so only "good" remains in A.
    EXPECT_EQ(ini.keys("A"), QStringList({"good"}));
    // The binary line must not turn the UTF-8 file into Windows-1250.
    EXPECT_EQ(ini.readString("B", "Név"), QString::fromUtf8("Ő"));
    // Key and value are trimmed at both ends and only the first '=' splits the line, so the value
    // keeps its inner '='.
    EXPECT_EQ(ini.readString("B", "spaced key"), "a = b");
    EXPECT_TRUE(ini.valueExists("B", "empty"));
    // An empty value exists and is returned as it is; the default applies only to a missing key.
    EXPECT_EQ(ini.readString("B", "empty", "def"), "");
}

TEST_F(IniFileTest, TypedValues)
{
    writeBytes("t.ini",
               "[T]\n"
               "int=42\nneg=-7\nbadint=12a\n"
               "one=1\nzero=0\nminus=-1\nt=TRUE\nf=false\nigen=igen\n"
               "d1=2024.03.05\nd2=2024.03.05.\nd3=2024. 3. 5.\nd4=2024-03-05\n"
               "d5=2024.02.30\nd6=tegnap\nd7=05.03.2024\n");
    IniFile ini(file("t.ini"));
    EXPECT_EQ(ini.readInteger("T", "int", 0), 42);
    EXPECT_EQ(ini.readInteger("T", "neg", 0), -7);
    // "12a" is not wholly a number, so the default comes back rather than a partial 12.
    EXPECT_EQ(ini.readInteger("T", "badint", 5), 5);
    EXPECT_EQ(ini.readInteger("T", "missing", 5), 5);

    struct B { const char *key; bool def; bool expected; };
    // Any integer other than 0 is true, including -1, and TRUE or false are read regardless of
    // case. Other words such as "igen" return the default.
    for (const B &b : {B{"one", false, true}, B{"zero", true, false}, B{"minus", false, true},
                       B{"t", false, true}, B{"f", true, false}, B{"igen", true, true},
                       B{"igen", false, false}, B{"missing", true, true}}) {
        SCOPED_TRACE(b.key);
        EXPECT_EQ(ini.readBool("T", b.key, b.def), b.expected);
    }

    const QDate def(2000, 1, 1), want(2024, 3, 5);
    // Accepted forms are year, month, day separated by dots or dashes, with or without a trailing
    // dot, spaces after the dots or single-digit parts.
    for (const char *key : {"d1", "d2", "d3", "d4"})
        EXPECT_EQ(ini.readDate("T", key, def), want) << key;
    // An impossible day, a word, day-first order or a missing key each yield the default.
    for (const char *key : {"d5", "d6", "d7", "missing"})
        EXPECT_EQ(ini.readDate("T", key, def), def) << key;

    ini.writeDate("T", "out", want);
    ini.writeBool("T", "yes", true);
    ini.writeString("T", "multi", "a\r\nb\nc");
    // writeDate stores a zero-padded year.month.day and writeBool stores 1.
    EXPECT_EQ(ini.readString("T", "out"), "2024.03.05");
    EXPECT_EQ(ini.readString("T", "yes"), "1");
    // Line breaks in a written value become single spaces, with CRLF counting as one break.
    EXPECT_EQ(ini.readString("T", "multi"), "a b c");
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    writeBytes("d.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
    IniFile ini(file("d.ini"));
    // Both calls match names case-insensitively and do nothing for a missing section or key.
    ini.deleteKey("a", "X");
    ini.deleteKey("A", "nope");
    ini.deleteKey("Nope", "x");
    ini.eraseSection("b");
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readString("A", "y"), "2");
    EXPECT_FALSE(ini.sectionExists("B"));
    ASSERT_TRUE(ini.save());
    // The erased section B leaves nothing behind in the file.
    EXPECT_EQ(readBytes("d.ini"), QByteArray("[A]\r\ny=2\r\n"));
}

// Every placement-remembering window adds a section; lookups after erasing one from the middle
// must still find the right section and key.
TEST_F(IniFileTest, ManySectionsStayFoundAfterEraseAndRewrite)
{
    QByteArray text;
    for (int i = 0; i < 40000; ++i)
        text += "[frm_" + QByteArray::number(i) + "]\nTop=" + QByteArray::number(i) + "\nLeft=1\n";
    writeBytes("m.ini", text);
    IniFile ini(file("m.ini"));
    ASSERT_EQ(ini.sections().size(), 40000);
    // Erasing frm_100 must not disturb lookups of later sections: frm_101 and frm_39998 still
    // resolve to their own entries.
    ini.eraseSection("FRM_100");
    ini.deleteKey("frm_39999", "top");
    ini.writeString("frm_101", "TOP", "x");
    EXPECT_FALSE(ini.sectionExists("frm_100"));
    EXPECT_EQ(ini.readInteger("frm_39998", "Top", -1), 39998);
    EXPECT_EQ(ini.readString("Frm_101", "top"), "x");
    EXPECT_FALSE(ini.valueExists("frm_39999", "Top"));
    EXPECT_EQ(ini.readInteger("frm_39999", "Left", -1), 1);
    // Rewriting Top in frm_101 keeps its place before Left and keeps its first spelling.
    EXPECT_EQ(ini.keys("frm_101"), QStringList({"Top", "Left"}));
}

TEST_F(IniFileTest, MissingFileLoadsEmptyAndSaveCreatesIt)
{
    IniFile ini;
    // load returns false for a missing file, yet the document stays empty and remembers the path,
    // so save() with no argument creates that file.
    EXPECT_FALSE(ini.load(file("new.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeString("S", "k", "v");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes("new.ini"), QByteArray("[S]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, FailedSaveReportsAndLeavesNoFile)
{
    IniFile ini;
    ini.writeString("S", "k", "v");

    // A missing parent folder is not created; save fails and sets errorString.
    EXPECT_FALSE(ini.save(file("no/such/folder/a.ini")));
    EXPECT_FALSE(ini.errorString().isEmpty());

    // A folder in the way: the temporary file is written, but cannot replace it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("taken.ini"));
    EXPECT_FALSE(ini.save(file("taken.ini")));
    EXPECT_FALSE(ini.errorString().isEmpty());
    // After the failed replace the temporary file is gone too, hidden entries included, and the
    // folder in the way stays empty.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"taken.ini"}));
    EXPECT_TRUE(QDir(file("taken.ini")).isEmpty());

    // A document never loaded or given a path has nowhere to save to, so save() fails.
    EXPECT_FALSE(IniFile().save());
}

} // namespace
