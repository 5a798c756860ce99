#include "ScriptedInteraction.h"

#include "admin/DatabaseList.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace admin;

namespace {

QStringList names(const QList<DatabaseEntry> &l)
{
    QStringList out;
    for (const DatabaseEntry &e : l) out << e.name + u'=' + e.folder;
    return out;
}

} // namespace

TEST(DatabaseList, FirstStartAndOldFormMigration)
{
    QTemporaryDir dir;
    const QString work = dir.path();
    const QString iniPath = dir.filePath(QStringLiteral("QTX_Mirabox.ini"));

    struct Case {
        const char *what;
        QList<QPair<QString, QString>> keys;   // section/key → value
        QStringList expected;
        bool pathGone;
    } cases[] = {
        {"fresh file", {}, {QStringLiteral("1. Teszt adatbázis=") + work + QStringLiteral("/Data"),
                            QStringLiteral("2. Éles adatbázis=") + work + QStringLiteral("/Data_eles")}, true},
        {"old database/path wins over an existing list",
         {{QStringLiteral("database/path"), QStringLiteral("C:\\Raktar\\Data")},
          {QStringLiteral("Adatbazis/ConStr1"), QStringLiteral("Régi;/x;")}},
         {QStringLiteral("1. Éles adatbázis=C:\\Raktar\\Data")}, true},
        {"ConStr2 kept when ConStr1 is empty",
         {{QStringLiteral("Adatbazis/ConStr2"), QStringLiteral("Bolt;/srv/bolt;")}},
         {QStringLiteral("1. Teszt adatbázis=") + work + QStringLiteral("/Data"), QStringLiteral("Bolt=/srv/bolt")}, true},
        {"ConStr1 present: nothing added",
         {{QStringLiteral("Adatbazis/ConStr1"), QStringLiteral("Egy;/a;")}},
         {QStringLiteral("Egy=/a")}, true},
    };
    for (const Case &c : cases) {
        QFile::remove(iniPath);
        IniFile ini;
        ini.load(iniPath);
        for (const auto &kv : c.keys) {
            const QStringList sk = kv.first.split(u'/');
            ini.writeString(sk[0], sk[1], kv.second);
        }
        ASSERT_TRUE(ini.save());
        EXPECT_TRUE(MigrateDatabaseList(ini, work)) << c.what;
        EXPECT_EQ(names(ReadDatabaseList(ini)), c.expected) << c.what;
        // What was written is on disk, and the old key is gone there too.
        const IniFile disk(iniPath);
        EXPECT_EQ(names(ReadDatabaseList(disk)), c.expected) << c.what;
        EXPECT_FALSE(disk.valueExists(QStringLiteral("database"), QStringLiteral("path"))) << c.what;
    }
    // The stored form of an entry.
    IniFile fresh;
    fresh.load(dir.filePath(QStringLiteral("b.ini")));
    MigrateDatabaseList(fresh, work);
    EXPECT_EQ(fresh.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
              QStringLiteral("1. Teszt adatbázis;") + work + QStringLiteral("/Data;"));
}

TEST(DatabaseList, ReadsOnlyNonEmptyKeysOneToTwentyFive)
{
    IniFile ini;
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr3"), QStringLiteral("Harmadik;/h;"));
    EXPECT_EQ(names(ReadDatabaseList(ini)), QStringList{QStringLiteral("Harmadik=/h")});

    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("Első;/e"));   // no trailing ';'
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2"), QString());
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr25"), QStringLiteral("Utolsó;/u;x;"));
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr26"), QStringLiteral("Túl;/t;"));
    EXPECT_EQ(names(ReadDatabaseList(ini)),
              (QStringList{QStringLiteral("Első=/e"), QStringLiteral("Harmadik=/h"), QStringLiteral("Utolsó=/u")}));
}

TEST(DatabaseList, WriteBackFollowsTheListOrder)
{
    IniFile ini;
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), QStringLiteral("B;/b;"));
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7"), QStringLiteral("C;/c;"));
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr30"), QStringLiteral("régi;/r;"));
    ini.writeString(QStringLiteral("Adatbazis"), QStringLiteral("Egyeb"), QStringLiteral("marad"));

    QList<DatabaseEntry> list = ReadDatabaseList(ini);
    list.append({QStringLiteral("A"), QStringLiteral("/a")});
    sortDatabaseList(list, 0);
    WriteDatabaseList(ini, list);
    EXPECT_EQ(ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")), QStringLiteral("A;/a;"));
    EXPECT_EQ(ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")), QStringLiteral("B;/b;"));
    EXPECT_EQ(ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("ConStr3")), QStringLiteral("C;/c;"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Adatbazis"), QStringLiteral("ConStr7")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Adatbazis"), QStringLiteral("ConStr30")));
    EXPECT_EQ(ini.readString(QStringLiteral("Adatbazis"), QStringLiteral("Egyeb")), QStringLiteral("marad"));

    // Sorted by folder the order turns; Hungarian letters and numbers sort as a reader expects.
    QList<DatabaseEntry> l2 = {{QStringLiteral("Á"), QStringLiteral("/z")}, {QStringLiteral("10. x"), QStringLiteral("/y")},
                               {QStringLiteral("2. x"), QStringLiteral("/x")}, {QStringLiteral("b"), QStringLiteral("/w")}};
    sortDatabaseList(l2, 0);
    EXPECT_EQ(names(l2), (QStringList{QStringLiteral("2. x=/x"), QStringLiteral("10. x=/y"), QStringLiteral("Á=/z"),
                                      QStringLiteral("b=/w")}));
    sortDatabaseList(l2, 1);
    EXPECT_EQ(l2.first().folder, QStringLiteral("/w"));
}

TEST(DatabaseList, TestButtonReportsTheFolder)
{
    QTemporaryDir dir;
    ScriptedInteraction user;
    EXPECT_TRUE(TestDatabaseFolder(dir.path()));
    EXPECT_FALSE(TestDatabaseFolder(dir.filePath(QStringLiteral("nincs"))));
    EXPECT_FALSE(TestDatabaseFolder(QString()));
    EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("Adatbázis mappa elérhető"), QStringLiteral("Nem létező adatbázis mappa"),
                                         QStringLiteral("Nem létező adatbázis mappa")}));
}

TEST(DatabaseList, AFolderWithoutADatabaseIsCreatedUnaskedOnlyForTheFirstStartEntries)
{
    QTemporaryDir work;
    const QDir w(work.path());
    for (const char *sub : {"Data", "Data_eles", "share", "withdb"}) w.mkpath(QLatin1String(sub));
    QFile db(w.filePath(QStringLiteral("withdb/mirabox.db")));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.close();
    const QString share = w.filePath(QStringLiteral("share"));
    const QString asked = QStringLiteral("A mappában nem található adatbázis: %1. Létrehozzak egy új, üres adatbázist?")
                              .arg(QDir::toNativeSeparators(share));

    struct Case {
        const char *folder;
        QVariant answer;       // invalid: no question expected
        bool accepted;
        QString shown;         // "kind: text", empty for nothing
    };
    const Case cases[] = {
        {"Data", {}, true, {}},
        {"Data_eles", {}, true, {}},
        {"Data/../Data_eles/", {}, true, {}},
        {"withdb", {}, true, {}},
        {"share", false, false, QStringLiteral("questionDefaultNo: ") + asked},
        {"share", true, true, QStringLiteral("questionDefaultNo: ") + asked},
        {"nincs", {}, false, QStringLiteral("error: Nem létező adatbázis mappa")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        ScriptedInteraction user;
        if (c.answer.isValid()) user.answers.enqueue(c.answer);
        EXPECT_EQ(AcceptDatabaseFolder(w.filePath(QLatin1String(c.folder)), work.path()), c.accepted);
        QStringList shown;
        for (const auto &s : user.shown) shown << s.kind + QStringLiteral(": ") + s.text;
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
    }
}

TEST(DatabaseList, OnlyTheFirstStartTestEntryIsMarkedForTheDemoShop)
{
    const QString work = QStringLiteral("/w/QTX");
    EXPECT_EQ(firstStartEntryOf(QStringLiteral("/w/QTX/Data"), work), FirstStartEntry::Test);
    EXPECT_EQ(firstStartEntryOf(QStringLiteral("/w/QTX/Data/"), work), FirstStartEntry::Test);
    EXPECT_EQ(firstStartEntryOf(QStringLiteral("/w/QTX/Data_eles"), work), FirstStartEntry::Live);
    // a user's own entry named like a test one is not the demo shop's
    EXPECT_EQ(firstStartEntryOf(QStringLiteral("/w/QTX/Teszt"), work), FirstStartEntry::None);
    EXPECT_EQ(firstStartEntryOf(QStringLiteral("/masik/Data"), work), FirstStartEntry::None);
    EXPECT_EQ(firstStartEntryOf(QString(), work), FirstStartEntry::None);
}

// A server entry rides in the folder's place: the INI form, the chooser's OK and the Test button.
TEST(DatabaseList, AServerEntryKeepsTheFormAndIsTriedByConnecting)
{
    const QString value = QStringLiteral("3. Bolt;postgresql://127.0.0.1:1/bolt?user=pult1&connect_timeout=2;");
    const DatabaseEntry e = parseDatabaseEntry(value);
    EXPECT_EQ(e.name, QStringLiteral("3. Bolt"));
    EXPECT_EQ(e.folder, QStringLiteral("postgresql://127.0.0.1:1/bolt?user=pult1&connect_timeout=2"));
    EXPECT_EQ(databaseEntryValue(e), value);

    ScriptedInteraction user;
    EXPECT_TRUE(AcceptDatabaseFolder(e.folder, QStringLiteral("/nincs")));
    EXPECT_FALSE(AcceptDatabaseFolder(QStringLiteral("postgresql://pult1:titok@bolt/bolt"), QStringLiteral("/nincs")));
    EXPECT_FALSE(TestDatabaseFolder(e.folder));   // nothing listens on port 1
    const QStringList errors = user.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Hibás adatbázis szerver megadás"))) << errors[0].toStdString();
    EXPECT_FALSE(errors[0].contains(QStringLiteral("titok")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Az adatbázis szerver nem érhető el."))) << errors[1].toStdString();
}
