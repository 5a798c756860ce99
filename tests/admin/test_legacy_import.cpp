#include "admin/legacy/LegacyImport.h"
#include "admin/legacy/LegacyIni.h"
#include "admin/DatabaseList.h"
#include "app/LegacyCommand.h"
#include "base/CodePage.h"
#include "base/IniFile.h"
#include "base/Password.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/ServerDatabase.h"
#include "store/Sql.h"
#include "ParadoxWriter.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <QTemporaryDir>
#include <QTextStream>

using namespace testsupport;
using admin::legacy::ImportLegacyFolder;
using admin::legacy::ImportReport;

namespace {

const QString kLongName = QStringLiteral("Nagyon hosszú megnevezés, amely a régi táblában elfért, de az újban nem");
const QString kMemo = QStringLiteral("Leltár megjegyzés őŐűŰ áéíóöú\r\nmásodik sor, amely jóval hosszabb annál, ami a rekordban elfér, ")
                          .repeated(3);

QList<PxColumn> columnsOf(const QString &table) { return paradoxColumnsFor(*store::tableDef(table)); }

// A small shop as the old program kept it: every field type, Hungarian letters, memos, empty
// values, a deleted item, a reversed document, and the faults old data has.
void writeSmallShop(const QString &folder)
{
    const auto path = [&](const QString &f) { return QDir(folder).filePath(f); };
    // Fields in an order of their own, one wider than the new layout, a logical flag, a money and
    // a short field, and a field the new layout does not have.
    writeParadoxTable(path(QStringLiteral("cikkszam.DB")),
                      {{"regi_mezo", PxType::Alpha, 10}, {"cikkszam_nev", PxType::Alpha, 80}, {"cikkszam", PxType::Alpha, 15},
                       {"kategoria", PxType::Alpha, 10}, {"mert", PxType::Alpha, 7}, {"kisker_ar", PxType::Currency},
                       {"nyilv_ar", PxType::Number}, {"db", PxType::Number}, {"minkeszlet", PxType::Number},
                       {"fiktiv", PxType::Alpha, 1}, {"torolve", PxType::Alpha, 1}, {"arlistaba", PxType::Logical},
                       {"pgepafa", PxType::Short}, {"sorszam", PxType::Long}, {"dat_ubesz", PxType::Date},
                       {"megjegyzes", PxType::Alpha, 255}},
                      {
                          {"x", QStringLiteral("Henger őŐűŰ"), "HENGER18", "A", "db", 1500.5, 1000.0, 7.0, 2.0, "N", "N", true, 2, 7,
                           QDate(2024, 3, 1), QVariant()},
                          {QVariant(), QByteArray("Csavar\x07M6"), "CSAVAR", "A", "db", 10.0, 8.0, 10.0, 0.0, "N", "N", false, 1, 3,
                           QVariant(), QStringLiteral("")},
                          {QVariant(), QStringLiteral("Ágyú, törölt"), "TOROLT", "B", "db", 1.0, 1.0, 0.0, QVariant(), "N", "I", QVariant(),
                           QVariant(), 12, QVariant(), QStringLiteral("régi")},
                          {QVariant(), kLongName, "HOSSZU", "B", "db", 2.0, 1.0, 0.0, 0.0, "I", "N", true, 0, 9, QVariant(), QVariant()},
                          {QVariant(), QStringLiteral("Kulcs nélkül"), QVariant(), "B", "db", 1.0, 1.0, 0.0, 0.0, "N", "N", true, 0, 0,
                           QVariant(), QVariant()},
                          {QVariant(), QStringLiteral("Csavar másodszor"), "CSAVAR", "A", "db", 1.0, 1.0, 0.0, 0.0, "N", "N", true, 0, 0,
                           QVariant(), QVariant()},
                      });
    writeParadoxTable(path(QStringLiteral("ugyfel.DB")), columnsOf(QStringLiteral("ugyfel")),
                      {{1, QStringLiteral("Vevő Őrs Kft."), QVariant(), "1", QVariant(), QVariant(), "1111", "Budapest", "Fő u. 1.", "I", "N",
                        "vevo@pelda.hu"},
                       {5, QStringLiteral("Szállító Űrhajó Bt."), "Kiss Ödön", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), "N", "N", QVariant()}});
    // mozgas, mozgaz, prntip, ugyfel, ugyfel_nev, datum, megjegyzes, kisker_ar, nyilv_ar, ar, mozgas1, szallhat,
    // dat_teljesult, dat_fizhat, bizonylat, konyvelve, storno, teljesult, cassaba, pld, mozgazstr
    const auto doc = [](int id, int number, const char *type, QVariant partner, QVariant day, double total, const char *storno,
                        QVariant deadline = {}) {
        return QVariantList{id, number, type, partner, QVariant(), day, QVariant(), total, total, total, id, deadline, QVariant(),
                            QVariant(), QVariant(), "I", storno, "N", "N", 1,
                            QString::fromLatin1(type) + QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'))};
    };
    writeParadoxTable(path(QStringLiteral("mozgas.DB")), columnsOf(QStringLiteral("mozgas")),
                      {doc(1, 1, "B", 5, QDate(2024, 3, 1), 1000, "N"), doc(2, 1, "S", 1, QDate(2024, 3, 2), 300, "I"),
                       doc(3, 1, "S", 1, QDate(2024, 3, 3), 300, "N", qint64(5000000)),
                       doc(7, 2, "S", 99, QDate(2024, 3, 4), 999, "N"),
                       doc(8, 1, "E", QVariant(), QDate(2024, 3, 5), 0, "N")}); // no partner: no break
    // mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar, vkod, megjegyzes, gari
    writeParadoxTable(path(QStringLiteral("mozgas_sorok.DB")), columnsOf(QStringLiteral("mozgas_sorok")),
                      {{1, 1, "HENGER18", 10.0, 100.0, 100.0, 100.0, 10, QVariant(), QVariant()},
                       {2, 1, "HENGER18", 3.0, 100.0, 100.0, 100.0, 3, QStringLiteral("sztornózva"), QVariant()},
                       {3, 1, "HENGER18", 3.0, 100.0, 100.0, 100.0, 3, QVariant(), QStringLiteral("1 év garancia")},
                       {7, 1, "HENGER18", 3.0, 100.0, 100.0, 100.0, 3, QVariant(), QVariant()},
                       {7, 2, "NINCSILYEN", 2.0, 100.0, 100.0, 100.0, 2, QVariant(), QVariant()}});
    // id, cikkszam, mozgas, sor, mozgaz, prntip, ugyfel, nyito, db, zaro, torol, ar, datum, megjegyzes
    writeParadoxTable(path(QStringLiteral("cikkkarton.DB")), columnsOf(QStringLiteral("cikkkarton")),
                      {{1, "HENGER18", 1, 1, 1, "B", 5, 0.0, 10.0, 10.0, "N", 100.0, QDate(2024, 3, 1), QVariant()},
                       {2, "HENGER18", 2, 1, 1, "S", 1, 10.0, -3.0, 7.0, "N", 100.0, QDate(2024, 3, 2), QVariant()},
                       {3, "HENGER18", 2, 1001, 1, "S", 1, 7.0, 3.0, 10.0, "I", 100.0, QDate(2024, 3, 2), QVariant()},
                       {4, "HENGER18", 3, 1, 1, "S", 1, 10.0, -3.0, 7.0, "N", 100.0, QDate(2024, 3, 3), QVariant()},
                       {5, "CSAVAR", 9, 1, 1, "L", 0, 0.0, 12.0, 12.0, "N", 0.0, QDate(2024, 3, 1), QVariant()},
                       {6, "CSAVAR", 9, 2, 1, "L", 0, 11.0, 1.0, 12.0, "N", 0.0, QDate(2024, 3, 2), QVariant()}});
    // cassa, datum, cassatip, osszeg, penzvan, id, mozgas, mozgaz, prntip
    writeParadoxTable(path(QStringLiteral("cassa.DB")), columnsOf(QStringLiteral("cassa")),
                      {{1, QDate(2024, 3, 1), "K", 100.0, 100.0, 1, QVariant(), QVariant(), QVariant()},
                       {2, QDate(2024, 3, 2), "B", 50.0, 150.0, QVariant(), 2, 1, "S"},
                       {3, QDate(2024, 3, 3), "K", -20.0, 100.0, 2, QVariant(), QVariant(), QVariant()}});
    writeParadoxTable(path(QStringLiteral("prntip.DB")),
                      {{"prntip", PxType::Alpha, 1}, {"prntip_nev", PxType::Alpha, 25}, {"tipus", PxType::Short},
                       {"szorzo", PxType::Number}, {"cszorzo", PxType::Number}, {"cassatip", PxType::Alpha, 1}},
                      {{"B", QStringLiteral("Bevétjegy"), 0, 1.0, -1.0, "K"}, {"S", QStringLiteral("Szállítólevél"), 0, -1.0, 1.0, "B"}});
    writeParadoxTable(path(QStringLiteral("felhasznalo.DB")), columnsOf(QStringLiteral("felhasznalo")),
                      {{"pult", "titok", "I", "I", "N", "I", "N"}});
    writeParadoxTable(path(QStringLiteral("naplo.DB")), columnsOf(QStringLiteral("naplo")),
                      {{1, "pult", QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30)), "I"}});
    writeParadoxTable(path(QStringLiteral("leltarkorr.DB")), columnsOf(QStringLiteral("leltarkorr")),
                      {{1, 1, "CSAVAR", QDate(2024, 3, 1), 12.0, kMemo, QVariant()},
                       {2, 2, "CSAVAR", QDate(2024, 3, 2), 1.0, QStringLiteral("rövid"), QVariant()},
                       {3, 3, "CSAVAR", QDate(2024, 3, 2), 1.0, QVariant(), QVariant()}});
    writeParadoxTable(path(QStringLiteral("tulajdonos.DB")), columnsOf(QStringLiteral("tulajdonos")),
                      {{QStringLiteral("Próba Őrség Kft.")}});
    writeParadoxTable(path(QStringLiteral("regi_tabla.DB")), {{"valami", PxType::Alpha, 5}}, {{"x"}});
    // A table file the library cannot read.
    {
        QFile f(path(QStringLiteral("szarmazas.DB")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(100, 'x'));
    }
    // What the old program's engine leaves lying about.
    for (const char *name : {"PDOXUSRS.NET", "cikkszam.lck", "cikkszam.PX"}) {
        QFile f(path(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write("lock");
    }
}

QMap<QString, QByteArray> fingerprint(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        out[fi.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) + fi.lastModified().toString().toUtf8();
    }
    return out;
}

class LegacyImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_old.isValid() && m_work.isValid());
        writeSmallShop(m_old.path());
    }
    void TearDown() override { store::closeDatabase(QStringLiteral("imported")); }

    // A new folder on the embedded engine, an empty database on the test server.
    QString newTarget() const { return onServer() ? newServerDatabase() : QDir(m_work.path()).filePath(QStringLiteral("uj")); }

    QSqlDatabase open(const QString &target) { return store::openDatabase(target, QStringLiteral("imported")); }

    static QVariantList rowOf(const QSqlDatabase &d, const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q = store::run(d, sql, binds);
        QVariantList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
        return out;
    }

    static QStringList strings(const QVariantList &l)
    {
        QStringList out;
        for (const QVariant &v : l) out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return out;
    }

    QTemporaryDir m_old, m_work;
};

TEST_F(LegacyImport, TheSmallShopArrivesFieldByFieldAndTheOldFolderStaysUntouched)
{
    const auto before = fingerprint(m_old.path());
    const QString target = newTarget();
    const auto result = ImportLegacyFolder(m_old.path(), target, m_work.path());
    EXPECT_EQ(fingerprint(m_old.path()), before);
    EXPECT_TRUE(QFile::exists(result.reportPath));

    const QSqlDatabase d = open(target);
    const QString item = QStringLiteral("SELECT cikkszam_nev, kategoria, mert, kisker_ar, nyilv_ar, db, minkeszlet, fiktiv, torolve, "
                                        "arlistaba, pgepafa, sorszam, dat_ubesz, megjegyzes FROM cikkszam WHERE cikkszam = ?");
    EXPECT_EQ(strings(rowOf(d, item, {"HENGER18"})),
              QStringList({QStringLiteral("Henger őŐűŰ"), "A", "db", "1500.5", "1000", "7", "2", "N", "N", "I", "2", "7", "2024-03-01", "NULL"}));
    EXPECT_EQ(strings(rowOf(d, item, {"CSAVAR"})),
              QStringList({"Csavar M6", "A", "db", "10", "8", "10", "0", "N", "N", "N", "1", "3", "NULL", "NULL"}));
    EXPECT_EQ(strings(rowOf(d, item, {"TOROLT"})),
              QStringList({QStringLiteral("Ágyú, törölt"), "B", "db", "1", "1", "0", "0", "N", "I", "NULL", "NULL", "12", "NULL", QStringLiteral("régi")}));
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = 'HOSSZU'"), {}), kLongName.left(50));
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM cikkszam"), -1), 4);

    EXPECT_EQ(strings(rowOf(d, QStringLiteral("SELECT ugyfel_nev, kapcsolat, telefon, cim_irsz, vevo, emil FROM ugyfel WHERE ugyfel = 1"))),
              QStringList({QStringLiteral("Vevő Őrs Kft."), "NULL", "1", "1111", "I", "vevo@pelda.hu"}));
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT kapcsolat FROM ugyfel WHERE ugyfel = 5"), {}), QStringLiteral("Kiss Ödön"));

    // The reversed document and its mirror card row come over as they were; the duplicate S 1
    // gets the next free S number.
    EXPECT_EQ(strings(rowOf(d, QStringLiteral("SELECT prntip, mozgaz, storno, konyvelve, datum, szallhat, mozgazstr FROM mozgas WHERE mozgas = 2"))),
              QStringList({"S", "1", "I", "I", "2024-03-02", "NULL", "S0000001"}));
    EXPECT_EQ(strings(rowOf(d, QStringLiteral("SELECT mozgaz, mozgazstr, szallhat FROM mozgas WHERE mozgas = 3"))),
              QStringList({"3", "S0000003", "NULL"}));
    EXPECT_EQ(strings(rowOf(d, QStringLiteral("SELECT torol, sor, nyito, zaro FROM cikkkarton WHERE id = 3"))),
              QStringList({"I", "1001", "7", "10"}));
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT gari FROM mozgas_sorok WHERE mozgas = 3 AND sor = 1"), {}), QStringLiteral("1 év garancia"));

    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT megjegyzes FROM leltarkorr WHERE sorszam = 1"), {}), kMemo);
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT megjegyzes FROM leltarkorr WHERE sorszam = 2"), {}), QStringLiteral("rövid"));
    EXPECT_TRUE(rowOf(d, QStringLiteral("SELECT megjegyzes FROM leltarkorr WHERE sorszam = 3")).value(0).isNull());
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT datum FROM naplo"), {}), QStringLiteral("2024-03-01 08:15:30"));
    EXPECT_EQ(strings(rowOf(d, QStringLiteral("SELECT prntip_nev, tipus, szorzo, cszorzo FROM prntip WHERE prntip = 'S'"))),
              QStringList({QStringLiteral("Szállítólevél"), "0", "-1", "1"}));
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM prntip"), -1), 2); // the shop's own types, not the basic ones
    EXPECT_EQ(SqlText(d, QStringLiteral("SELECT tulajdonos FROM tulajdonos"), {}), QStringLiteral("Próba Őrség Kft."));
    EXPECT_TRUE(base::verifyPassword(QStringLiteral("titok"), SqlText(d, QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'pult'"), {})));
    EXPECT_GT(SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM irsz"), 0), 0); // missing: the basic rows stay

    // Numbers and generated keys go on after the largest imported ones.
    ExecSql(d, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES ('Új')"));
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT MAX(ugyfel) FROM ugyfel"), 0), 6);
    ExecSql(d, QStringLiteral("INSERT INTO mozgas (prntip, mozgaz) VALUES ('X', 0)"));
    EXPECT_EQ(SqlInt(d, QStringLiteral("SELECT MAX(mozgas) FROM mozgas"), 0), 9);
}

TEST_F(LegacyImport, TheReportListsEveryCleanedValueRefusedRowAndBreak)
{
    const auto result = ImportLegacyFolder(m_old.path(), newTarget(), m_work.path());
    const ImportReport &r = result.report;
    QStringList cleanings, refusals, breaks;
    for (const auto &c : r.cleanings) cleanings << QStringLiteral("%1 %2 %3: %4").arg(c.table, c.key, c.field, c.reason);
    for (const auto &x : r.refusals) refusals << QStringLiteral("%1 %2: %3").arg(x.table, x.key, x.reason);
    for (const auto &b : r.breaks) breaks << b.kind + QStringLiteral(": ") + b.what;
    const auto has = [](const QStringList &list, const QString &text) {
        return std::any_of(list.begin(), list.end(), [&](const QString &s) { return s.contains(text); });
    };
    for (const QString &expected : {QStringLiteral("cikkszam CSAVAR cikkszam_nev: vezérlő karakter szóközre cserélve"),
                                    QStringLiteral("cikkszam HOSSZU cikkszam_nev: hosszabb volt 50 karakternél; levágva"),
                                    QStringLiteral("cikkszam TOROLT minkeszlet: kötelező szám üres volt; 0 került bele"),
                                    QStringLiteral("mozgas 3 szallhat: nem létező dátum; üresen marad"),
                                    QStringLiteral("mozgas 3 mozgaz: ismétlődő bizonylatszám")})
        EXPECT_TRUE(has(cleanings, expected)) << expected.toStdString() << "\n" << cleanings.join(u'\n').toStdString();
    EXPECT_EQ(cleanings.size(), 5) << "an empty value is no cleaning:\n" << cleanings.join(u'\n').toStdString();
    EXPECT_EQ(refusals, QStringList({QStringLiteral("cikkszam (üres): hiányzik a kulcs (cikkszam)"),
                                     QStringLiteral("cikkszam CSAVAR: ismétlődő kulcs")}));
    for (const QString &expected : {QStringLiteral("Készlet és karton: CSAVAR: készlet 10, az utolsó kartonsor (6) zárója 12"),
                                    QStringLiteral("Karton láncolata: CSAVAR: a(z) 6. kartonsor nyitója 11, az előző sor zárója 12"),
                                    QStringLiteral("Pénztár láncolata: a(z) 3. tétel: előző egyenleg 150 + összeg -20, tárolt egyenleg 100"),
                                    QStringLiteral("Bizonylat végösszege: S0000002 (gépi kód 7): ár összesen 999, a sorok szerint 500"),
                                    QStringLiteral("Ismétlődő bizonylatszám: S0000001 több bizonylaton"),
                                    QStringLiteral("Hiányzó cikk: S0000002 (gépi kód 7) 2. sora: nincs NINCSILYEN cikk"),
                                    QStringLiteral("Hiányzó ügyfél: S0000002 (gépi kód 7): nincs 99. ügyfél")})
        EXPECT_TRUE(has(breaks, expected)) << expected.toStdString() << "\n" << breaks.join(u'\n').toStdString();
    EXPECT_EQ(breaks.size(), 7) << breaks.join(u'\n').toStdString();
    for (const QString &note : {QStringLiteral("irsz.DB hiányzik"), QStringLiteral("regi_tabla.DB: ismeretlen tábla"),
                                QStringLiteral("nem Paradox tábla, vagy sérült: ") + QDir::toNativeSeparators(QDir(m_old.path()).filePath(QStringLiteral("szarmazas.DB"))),
                                QStringLiteral("„regi_mezo” mezője nem tartozik")})
        EXPECT_TRUE(has(r.notes, note)) << note.toStdString();

    // Every row read is accounted for.
    for (const auto &t : r.tables) EXPECT_EQ(t.read, t.imported + t.refused) << t.table.toStdString();
    const auto items = *std::find_if(r.tables.begin(), r.tables.end(), [](const auto &t) { return t.table == QLatin1String("cikkszam"); });
    EXPECT_EQ(items.read, 6);
    EXPECT_EQ(items.imported, 4);

    QFile page(result.reportPath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Csavar\\x07M6"))) << "the control character shown by its code";
    EXPECT_TRUE(html.contains(QStringLiteral("Elutasított sorok (2)")));
    EXPECT_TRUE(html.contains(r.summary().toHtmlEscaped()));
}

TEST_F(LegacyImport, AMissingItemOrDocumentTableOrAStopLeavesNoNewDatabase)
{
    struct Case {
        const char *remove;   // file taken away before the import ("-name": spoilt), or none
        bool stop;            // stopped from the progress bar half way
        const char *message;
    };
    const Case cases[] = {{"cikkszam.DB", false, "hiányzik a(z) cikkszam.DB"},
                          {"-mozgas.DB", false, "nem Paradox tábla"},
                          {"mozgas.DB", false, "hiányzik a(z) mozgas.DB"},
                          {nullptr, true, "leállítva"}};
    for (const Case &c : cases) {
        QTemporaryDir old;
        writeSmallShop(old.path());
        // "-name": the file is there but unreadable.
        if (c.remove && c.remove[0] == '-') {
            QFile f(QDir(old.path()).filePath(QString::fromLatin1(c.remove + 1)));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write("nem tabla");
        } else if (c.remove) {
            QFile::remove(QDir(old.path()).filePath(QString::fromLatin1(c.remove)));
        }
        const QString target = newTarget();
        try {
            ImportLegacyFolder(old.path(), target, m_work.path(), [&](qint64 done, qint64 total) { return !c.stop || done < total / 2 || done == 0; });
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        if (onServer()) {
            const QSqlDatabase s = store::connectServer(target, QStringLiteral("check"));
            EXPECT_TRUE(store::serverDatabaseIsEmpty(s)) << c.message;
            store::closeDatabase(QStringLiteral("check"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << c.message;
        }
    }
}

TEST_F(LegacyImport, TheCommandLinePrintsTheReportPathAndTakesOverTheOldIni)
{
    // The old INI: Windows-1250, Windows paths, a list and settings.
    const QString oldIni = QDir(m_old.path()).filePath(QStringLiteral("QTX_Mirabox.ini"));
    {
        QFile f(oldIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base::toWindows1250(QStringLiteral("[Adatbazis]\r\nConStr1=1. Éles adatbázis;C:\\Program Files\\QTX\\Data;\r\n"
                                                   "ConStr2=2. Tűzoltó;D:\\Adat\\Tuzolto;\r\n[Defaults]\r\nHtmlPath=C:\\Program Files\\QTX\\Html\r\n"
                                                   "KatSzur=1\r\n[Screen]\r\nFontSize=11\r\n")));
    }
    const QString program = QDir(m_work.path()).filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    QFile(QDir(program).filePath(QStringLiteral("QTX_Mirabox.ini"))).open(QIODevice::WriteOnly);

    const QString target = newTarget();
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunLegacyCommand({QStringLiteral("--import-legacy"), m_old.path(), target, QStringLiteral("--import-legacy-ini"), oldIni},
                               program, o, e), 0) << err.toStdString();
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir::fromNativeSeparators(lines.first()))) << lines.first().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Adatbázis „2. Tűzoltó”: D:\\Adat\\Tuzolto")));
    EXPECT_TRUE(out.contains(QStringLiteral("[Defaults] HtmlPath: C:\\Program Files\\QTX\\Html")));

    const IniFile ini(QDir(program).filePath(QStringLiteral("QTX_Mirabox.ini")));
    const auto list = admin::ReadDatabaseList(ini);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].folder, QStringLiteral("C:\\Program Files\\QTX\\Data")); // kept as it stood, never guessed
    EXPECT_EQ(list[1].name, QStringLiteral("2. Tűzoltó"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Screen"), QStringLiteral("FontSize"), 0), 11);

    // A second import into the same place is refused; a wrong command line is told apart.
    EXPECT_EQ(RunLegacyCommand({QStringLiteral("--import-legacy"), m_old.path(), target}, program, o, e), 1);
    EXPECT_EQ(RunLegacyCommand({QStringLiteral("--import-legacy"), m_old.path()}, program, o, e), 2);
    EXPECT_EQ(RunLegacyCommand({QStringLiteral("--import-legacy-ini")}, program, o, e), 2);
}

} // namespace
