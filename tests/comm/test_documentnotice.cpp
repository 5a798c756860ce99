// The document notice: its exact lines, the cut and filled columns, the product number question
// of type "R" and a document without lines.
#include "ScriptedInteraction.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"
#include "comm/MailSend.h"
#include "comm/DocumentNotice.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>

using namespace comm;

// Builds document notices from a seeded database and checks them against exact expected text.
// SetUp fills the owner row, one customer, the "R" document type and two items. addDoc then stores
// a document of a chosen type, with or without two lines, and ending() supplies the closing block
// each expected notice finishes with. The tests read the notice's recipient, subject and lines,
// and script the one question that type "R" asks through ScriptedInteraction. The last test sends
// a notice through a loopback SMTP server to see the body arrive unchanged.
class DocumentNoticeTest : public testsupport::DbTest {
protected:
    TBeall b;
    int customer = 0;

    void SetUp() override
    {
        DbTest::SetUp();
        // Quantities take up to three decimals and amounts up to two. The expected lines show them
        // with a space between thousands and a comma for the decimal point, so 1234562.5 prints as
        // "1 234 562,5".
        b.formatdb = QStringLiteral("### ### ##0.###");
        b.formatft = QStringLiteral("### ### ##0.##");
        ExecSql(db(), QStringLiteral("UPDATE tulajdonos SET tulajdonos=?, adoszam=?, bankszamlaszam=?, ugyvez=?, irsz=?, varos=?, "
                                     "cim=?, telefon=?"),
                {"Mirabox Kft.", "12345678241", "11700000-12345678", "Kiss Anna", "1111", "Budapest", "Fő utca 1.",
                 "+36 1 234 5678"});
        // The e-mail address is stored with a space on both sides, and the notice's recipient is
        // expected without them.
        customer = store::run(db(), QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, kapcsolat, emil, vevo, torolve) "
                                                   "VALUES ('Vevő Bt.', 'Nagy Péter', ' vevo@pelda.hu ', 'I', 'N')"))
                       .lastInsertId()
                       .toInt();
        // Type "R" is the only type the tests expect to ask the item-code question.
        ExecSql(db(), QStringLiteral("INSERT INTO prntip (prntip, prntip_nev, tipus, szorzo, cszorzo) VALUES ('R', 'Rendelés', 0, 0, 0)"));
        addItem("CSAV-1", "Csavar", "db", "T-100");
        // This name is longer than the 35-character name column, so the expected line shows it cut
        // after "tíz l".
        addItem("FES-22", "Festék, beltéri, fehér, matt, tíz literes vödörben", "vödör", "T-200");
    }

    void addItem(const char *code, const char *name, const char *unit, const char *product)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, kisker_ar, "
                                     "nyilv_ar, db, fiktiv, torolve, termekszam) VALUES (?, ?, 'ALT', ?, 0, 0, 0, 0, 'N', 'N', ?)"),
                {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(unit), QString::fromUtf8(product)});
    }

    int addDoc(const QString &type, bool withLines)
    {
        // The notice prints this stored price as its total, not the line sum. The lines give 31.5
        // + 1234562.5 = 1234594, yet the expected total is "1 234 567,5".
        const int id = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, ugyfel, datum, megjegyzes, ar, "
                                                       "konyvelve, storno) VALUES (?, 42, ?, '2026-03-05', ?, ?, 'N', 'N')"),
                                  {type, customer, "Szállítás kedden.", withLines ? 1234567.5 : 0.0})
                           .lastInsertId()
                           .toInt();
        if (withLines) {
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, 2, 'FES-22', 12.5, 98765)"), {id});
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar) VALUES (?, 1, 'CSAV-1', 3, 10.5)"), {id});
        }
        return id;
    }

    // The closing block shared by every expected notice. It holds the document's remark, then the
    // greeting, the signer, the owner's name, postcode with city, street and phone from SetUp.
    static QStringList ending()
    {
        return {"",
                "Szállítás kedden.",
                "",
                "",
                "Üdvözlettel:",
                "",
                "Kiss Anna",
                "",
                "Mirabox Kft.",
                "1111, Budapest",
                "Fő utca 1.",
                "+36 1 234 5678"};
    }
};

TEST_F(DocumentNoticeTest, LinesAsTheCustomerReadsThem)
{
    ScriptedInteraction user;
    const DocumentNotice n = DocumentNoticeFlow(db(), addDoc("S", true), b);
    EXPECT_TRUE(user.shown.isEmpty());   // only type "R" asks
    EXPECT_EQ(n.recipient, "vevo@pelda.hu");
    EXPECT_EQ(n.subject, "Szállítólevél");
    // Each item line is number, name cut to 35 characters, unit, quantity and amount in padded
    // columns, and a code line follows it. The amount is quantity times price: 3 × 10.5 = 31,5 and
    // 12.5 × 98765 = 1 234 562,5.
    QStringList want{"Tisztelt Nagy Péter!",
                     "",
                     "Értesítés bizonylat kibocsátásáról: (42)",
                     "",
                     "Bizonylat dátuma:         2026.03.05",
                     "",
                     "Kibocsátó: Mirabox Kft.",
                     "Adószám: 12345678241",
                     "Bankszámlaszám: 11700000-12345678",
                     "",
                     "",
                     "1   |Csavar                             |db      |      3|       31,5",
                     " -- cikkszám: CSAV-1",
                     "",
                     "2   |Festék, beltéri, fehér, matt, tíz l|vödör   |   12,5|1 234 562,5",
                     " -- cikkszám: FES-22",
                     "",
                     "  Ár :               1 234 567,5"};
    want << ending();
    // Comparing the joined text as std::string makes a failure print both notices whole. body() is
    // expected to be the same lines joined with CRLF.
    EXPECT_EQ(n.lines.join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(n.body(), want.join("\r\n"));
}

TEST_F(DocumentNoticeTest, TypeRAsksWhetherItemCodesStandForProductNumbers)
{
    const int id = addDoc("R", true);
    // Both answers run against the same stored document, each with a fresh script holding just
    // that one answer.
    for (const bool itemCodes : {true, false}) {
        ScriptedInteraction user;
        user.answers << itemCodes;
        const DocumentNotice n = DocumentNoticeFlow(db(), id, b);
        EXPECT_EQ(user.texts("question"), QStringList{"Cikkszámot használjam termékszám helyett?"});
        // Item 1 sits at index 11 after the 11 header lines, so indexes 12 and 15 are the code
        // lines under items 1 and 2. A no answer swaps in the product numbers that addItem stored.
        EXPECT_EQ(n.lines.value(12), itemCodes ? " -- cikkszám: CSAV-1" : " -- termékszám: T-100");
        EXPECT_EQ(n.lines.value(15), itemCodes ? " -- cikkszám: FES-22" : " -- termékszám: T-200");
    }
}

TEST_F(DocumentNoticeTest, ADocumentWithoutLinesStillHasItsTotalAndRemark)
{
    // Calls the builder directly, with no ScriptedInteraction in place and false as its last
    // argument.
    const DocumentNotice n = buildDocumentNotice(db(), addDoc("S", false), b, false);
    // Ten header lines, a blank and the total make 12 lines, followed by the 12 lines of ending().
    ASSERT_EQ(n.lines.size(), 12 + 12);
    EXPECT_EQ(n.lines[10], "");
    // With no lines the total is the stored 0.0, right-aligned to the same width as a real total.
    EXPECT_EQ(n.lines[11], "  Ár :                         0");
    EXPECT_EQ(n.lines.mid(12), ending());
}

TEST_F(DocumentNoticeTest, TheNoticeArrivesLineForLine)
{
    testsupport::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    ScriptedInteraction user;
    const DocumentNotice n = DocumentNoticeFlow(db(), addDoc("S", true), b);
    SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = smtp.port();
    // The notice's recipient, subject and CRLF body go out as a draft with no attachment.
    ASSERT_TRUE(SendMailFlow({n.recipient, n.subject, n.body(), {}}, server, QStringLiteral("bolt@pelda.hu")));
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["subject"].toString().toStdString(), "Szállítólevél");
    // The server reports the body with one more CRLF than body(): the line end after its last
    // line.
    EXPECT_EQ(got.first()["body"].toString().toStdString(), (n.body() + "\r\n").toStdString());
}
