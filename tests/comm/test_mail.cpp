// Mail: address lists and refused headers, and sending through a real SMTP server on loopback
// (plain, STARTTLS, login), including the failures a user can fix and retry.
#include "ScriptedInteraction.h"
#include "SmtpTestServer.h"
#include "comm/DesktopMail.h"
#include "comm/MailMessage.h"
#include "comm/MailSend.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

using namespace comm;
using testsupport::SmtpTestServer;

namespace {

// Tests the mail layer from parsing to delivery. Table-driven tests check address lists, the
// refusal of line breaks in headers, the Date header format, the choice of SMTP security from
// host, port and login, and the argument list for the desktop mail program. The MailLoopback
// fixture then sends real messages through SmtpTestServer on this machine, which reports each
// delivered message as JSON, while ScriptedInteraction records any error shown. The failure tests
// check the message the user sees, and that a second SendMailFlow with corrected settings delivers
// exactly one message.
struct AddressCase {
    const char *text;
    QStringList addresses;   // empty: refused
    // Checked only when non-empty, against the name of the first parsed address.
    QString firstName;
};

} // namespace

TEST(MailAddressList, ParsesBareAndNamedAddressesAndRefusesTheRest)
{
    // A quoted name may hold a comma without splitting the list, and empty items after commas are
    // dropped. A line break, an unclosed angle bracket or text after a closing one refuses the
    // whole list.
    const AddressCase cases[] = {
        {"a@b.hu", {"a@b.hu"}, ""},
        {" a@b.hu , Kovács Péter <kp@c.hu>", {"a@b.hu", "kp@c.hu"}, ""},
        {"\"Kovács, Péter\" <kp@c.hu>, x@y.hu", {"kp@c.hu", "x@y.hu"}, "Kovács, Péter"},
        {"a@b.hu,,", {"a@b.hu"}, ""},
        {"", {}, ""},
        {"nem cím", {}, ""},
        {"a@b.hu\r\nBcc: x@y.hu", {}, ""},
        {"Név <a@b.hu", {}, ""},
        {"a@b.hu>x@y.hu", {}, ""},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.text);
        QList<MailAddress> out;
        QString error;
        const bool ok = parseAddressList(QString::fromUtf8(c.text), &out, &error);
        // Success is expected exactly when the case lists addresses. A refused list must still
        // leave an error text.
        EXPECT_EQ(ok, !c.addresses.isEmpty()) << error.toStdString();
        if (!ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        QStringList got;
        for (const MailAddress &a : out) got << a.address;
        EXPECT_EQ(got, c.addresses);
        if (!c.firstName.isEmpty()) EXPECT_EQ(out.first().name, c.firstName);
    }
}

TEST(MailMessage, LineBreaksInHeadersAreRefused)
{
    // Draft fields are recipient, subject, body and attachment. The sender is passed separately,
    // and only the header values differ between cases.
    struct Case {
        MailDraft draft;
        QString sender;
        QString message;
    } cases[] = {
        {{"a@b.hu\nBcc: x@y.hu", "Tárgy", "", ""}, "bolt@c.hu", "A címzett nem tartalmazhat sortörést."},
        {{"a@b.hu", "Tárgy\r\nBcc: x@y.hu", "", ""}, "bolt@c.hu", "A tárgy nem tartalmazhat sortörést."},
        {{"a@b.hu", "Tárgy", "", ""}, "bolt@c.hu\r\nBcc: x@y.hu", "Hibás feladó cím a levélküldés beállításaiban: bolt@c.hu Bcc: x@y.hu"},
        {{"a@b.hu", "Tárgy", "", ""}, "", "Hibás feladó cím a levélküldés beállításaiban: "},
    };
    for (const Case &c : cases) {
        PreparedMail m;
        QString error;
        EXPECT_FALSE(prepareMail(c.draft, c.sender, QDateTime::currentDateTime(), &m, &error));
        // For the sender, the error quotes the value with its CRLF shown as a single space. An
        // empty sender gets the same message with nothing after the colon.
        EXPECT_EQ(error, c.message);
    }
}

TEST(MailMessage, DateHeaderIsRfc5322InTheTimesOwnZone)
{
    struct Case {
        QDate date;
        QTime time;
        QTimeZone zone;
        const char *header;
    } cases[] = {
        {{2026, 12, 13}, {15, 58, 10}, QTimeZone::utc(), "Sun, 13 Dec 2026 15:58:10 +0000"},
        {{2026, 12, 13}, {15, 58, 10}, QTimeZone(3600), "Sun, 13 Dec 2026 15:58:10 +0100"},
        {{2026, 7, 1}, {0, 0, 0}, QTimeZone(5 * 3600 + 45 * 60), "Wed, 01 Jul 2026 00:00:00 +0545"},
        {{2026, 1, 3}, {23, 59, 59}, QTimeZone(-(3 * 3600 + 30 * 60)), "Sat, 03 Jan 2026 23:59:59 -0330"},
        {{2027, 2, 28}, {9, 5, 0}, QTimeZone(-10 * 3600), "Sun, 28 Feb 2027 09:05:00 -1000"},
    };
    // Day and month names stay English under the program's Hungarian locale.
    const QLocale saved;
    // The default locale is restored after the loop so later tests keep theirs.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    // The offset comes from each time's own zone, including quarter-hour zones: 5 h 45 min gives
    // +0545 and −3 h 30 min gives −0330.
    for (const Case &c : cases) EXPECT_EQ(rfc5322Date(QDateTime(c.date, c.time, c.zone)).toStdString(), c.header);
    QLocale::setDefault(saved);
}

TEST(SmtpSecurity, ALoginLeavesThisMachineOnlyEncrypted)
{
    struct Case {
        const char *host;
        int port;
        const char *user;
        SmtpSecurity expected;
    } cases[] = {
        {"smtp.pelda.hu", 25, "bolt", SmtpSecurity::StartTlsRequired},
        {"smtp.pelda.hu", 587, "bolt", SmtpSecurity::StartTlsRequired},
        {"192.0.2.7", 25, "bolt", SmtpSecurity::StartTlsRequired},
        {"smtp.pelda.hu", 465, "bolt", SmtpSecurity::Smtps},
        {"smtp.pelda.hu", 465, "", SmtpSecurity::Smtps},
        {"smtp.pelda.hu", 25, "", SmtpSecurity::StartTlsIfOffered},
        // This machine: nothing lies between, a local relay may offer no TLS.
        {"127.0.0.1", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        {"127.8.9.10", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        {" LocalHost. ", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        {"::1", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        {"[::1]", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        {"::ffff:127.0.0.1", 25, "bolt", SmtpSecurity::StartTlsIfOffered},
        // Names that only look local are not trusted.
        {"localhost.pelda.hu", 25, "bolt", SmtpSecurity::StartTlsRequired},
        {"127.0.0.1.pelda.hu", 25, "bolt", SmtpSecurity::StartTlsRequired},
        {"128.0.0.1", 25, "bolt", SmtpSecurity::StartTlsRequired},
        {"::2", 25, "bolt", SmtpSecurity::StartTlsRequired},
    };
    // Port 465 means Smtps with or without a login. On other ports a login forces StartTlsRequired
    // unless the host is loopback, and no login takes STARTTLS only when offered. Loopback covers
    // all of 127/8, localhost in any case with spaces or a trailing dot, ::1 with or without
    // brackets, and ::ffff:127.0.0.1.
    for (const Case &c : cases)
        EXPECT_EQ(smtpSecurity(QString::fromLatin1(c.host), c.port, QString::fromLatin1(c.user)), c.expected)
            << c.host << ':' << c.port << ' ' << c.user;
}

TEST(DesktopMail, EveryValueIsOneArgument)
{
    // Each value stays a single list element, spaces and shell text included. The options come
    // first and the recipient last.
    const QStringList args = desktopMailArguments({"a@b.hu", "Html küldés", "Html küldés; rm -rf ~", "/tmp/x y.htm"});
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "Html küldés", "--body", "Html küldés; rm -rf ~", "--attach",
                                 "/tmp/x y.htm", "a@b.hu"}));
    // A recipient beginning with "--" is left out, and an empty subject, body and attachment add
    // no options, which leaves only --utf8.
    EXPECT_EQ(desktopMailArguments({"--exec=x", "", "", ""}), QStringList{"--utf8"});
}

class MailLoopback : public ::testing::Test {
protected:
    ScriptedInteraction user;
    QTemporaryDir dir;
    const QString sender = QStringLiteral("Saját Bolt <bolt@pelda.hu>");

    SmtpServer serverFor(const SmtpTestServer &s, const QString &login = {}, const QString &password = {})
    {
        SmtpServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = s.port();
        server.username = login;
        server.password = password;
        server.caFile = s.caFile();
        server.connectTimeoutSeconds = 5;
        return server;
    }
};

TEST_F(MailLoopback, TwoRecipientsGetTheUtf8BodyAndTheAttachmentBytes)
{
    SmtpTestServer smtp;
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    QByteArray bytes;
    // The 3000 bytes cycle through every byte value from 0 to 255, so the base64 round trip is
    // checked on all of them.
    for (int i = 0; i < 3000; ++i) bytes += char(i % 256);
    const QString file = dir.filePath(QStringLiteral("készlet lista.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    // The body holds a line of a single dot and a line starting with two dots, both of which SMTP
    // treats specially. The recipient list mixes a bare and a named address.
    const MailDraft draft{"elso@pelda.hu, Második Vevő <masodik@pelda.hu>", "Árajánlat – őszi ütemezés",
                          "Tisztelt Ügyfél!\nÁrvíztűrő tükörfúrógép: ŐŰőű\n.\n..pont", file};
    ASSERT_TRUE(SendMailFlow(draft, serverFor(smtp), sender));
    EXPECT_TRUE(user.shown.isEmpty());

    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got.first();
    EXPECT_EQ(m["rcpt_tos"].toArray().toVariantList(), (QVariantList{"elso@pelda.hu", "masodik@pelda.hu"}));
    // The envelope sender is the bare address taken from the "Name <address>" sender, while the
    // From header keeps the name.
    EXPECT_EQ(m["mail_from"].toString(), "bolt@pelda.hu");
    EXPECT_EQ(m["subject"].toString().toStdString(), "Árajánlat – őszi ütemezés");
    EXPECT_EQ(m["from"].toString().toStdString(), "Saját Bolt <bolt@pelda.hu>");
    // The Date header as a mail reader parses it: the moment of sending.
    static const QRegularExpression date(
        QStringLiteral(R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4}$)"));
    EXPECT_TRUE(date.match(m["date"].toString()).hasMatch()) << m["date"].toString().toStdString();
    ASSERT_TRUE(m["date_epoch"].isDouble()) << m["date"].toString().toStdString();
    // date_epoch is the server's parse of the header. Being within 120 seconds of now shows that
    // the header names the moment of sending.
    EXPECT_NEAR(m["date_epoch"].toDouble(), QDateTime::currentSecsSinceEpoch(), 120);
    EXPECT_EQ(m["body_charset"].toString(), "utf-8");
    // Each LF arrives as CRLF and the body ends with one CRLF. The dot lines come back exactly as
    // written.
    EXPECT_EQ(m["body"].toString().toStdString(), "Tisztelt Ügyfél!\r\nÁrvíztűrő tükörfúrógép: ŐŰőű\r\n.\r\n..pont\r\n");
    const QJsonArray att = m["attachments"].toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att[0].toObject()["filename"].toString(), "készlet lista.xlsx");
    EXPECT_EQ(QByteArray::fromBase64(att[0].toObject()["b64"].toString().toLatin1()), bytes);
}

TEST_F(MailLoopback, AnEmptyOrMissingAttachmentSendsTheTextAlone)
{
    SmtpTestServer smtp;
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    // An empty path and a path to a file that does not exist both send with no attachment.
    for (const QString &attachment : {QString(), dir.filePath(QStringLiteral("nincs.txt"))})
        ASSERT_TRUE(SendMailFlow({"a@pelda.hu", "Tárgy", "szöveg", attachment}, serverFor(smtp), sender));
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 2);
    for (const QJsonObject &m : got) {
        EXPECT_TRUE(m["attachments"].toArray().isEmpty());
        EXPECT_EQ(m["body"].toString().toStdString(), "szöveg\r\n");
    }
}

TEST_F(MailLoopback, StartTlsWithLoginWhenTheServerOffersIt)
{
    // The server offers STARTTLS and requires this login. serverFor passes its CA file, so its
    // certificate is trusted.
    SmtpTestServer smtp({.tls = true, .user = "bolt", .password = "titok"});
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    ASSERT_TRUE(SendMailFlow({"a@pelda.hu", "Tárgy", "titkos út", {}}, serverFor(smtp, "bolt", "titok"), sender))
        << user.texts().join('|').toStdString();
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    // The server reports that the message came over TLS.
    EXPECT_TRUE(got.first()["tls"].toBool());
    EXPECT_EQ(got.first()["body"].toString().toStdString(), "titkos út\r\n");
}

TEST_F(MailLoopback, ACertificateNobodyTrustsStopsTheSend)
{
    SmtpTestServer smtp({.tls = true});
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    SmtpServer server = serverFor(smtp);
    // Without the CA file the server's certificate has no trusted issuer, and no message reaches
    // the server.
    server.caFile.clear();
    EXPECT_FALSE(SendMailFlow({"a@pelda.hu", "Tárgy", "szöveg", {}}, server, sender));
    ASSERT_EQ(user.texts("error").size(), 1);
    // The error text starts with a fixed line and a CRLF, followed by the cause.
    EXPECT_TRUE(user.texts("error").first().startsWith("Levélküldés sikertelen:\r\n"));
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST_F(MailLoopback, RefusedLoginSaysWhyAndTheRetrySendsOneMessage)
{
    SmtpTestServer smtp({.user = "bolt", .password = "titok"});
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    const MailDraft draft{"a@pelda.hu", "Tárgy", "egyszer", {}};
    EXPECT_FALSE(SendMailFlow(draft, serverFor(smtp, "bolt", "rossz"), sender));
    ASSERT_EQ(user.texts("error").size(), 1);
    const QString message = user.texts("error").first();
    EXPECT_TRUE(message.startsWith("Levélküldés sikertelen:\r\n")) << message.toStdString();
    // The SMTP reply code 535 for refused authentication appears in the user's message.
    EXPECT_TRUE(message.contains("535")) << message.toStdString();
    EXPECT_TRUE(smtp.messages().isEmpty());

    // The retry with the right password delivers once, since the failed attempt left nothing at
    // the server.
    ASSERT_TRUE(SendMailFlow(draft, serverFor(smtp, "bolt", "titok"), sender));
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["body"].toString().toStdString(), "egyszer\r\n");
}

TEST_F(MailLoopback, ClosedPortSaysWhyAndTheRetrySendsOneMessage)
{
    SmtpTestServer smtp;
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    SmtpServer closed = serverFor(smtp);
    // Only the port differs from the working server: it is one that nothing listens on.
    closed.port = testsupport::closedPort();
    const MailDraft draft{"a@pelda.hu", "Tárgy", "egyszer", {}};
    EXPECT_FALSE(SendMailFlow(draft, closed, sender));
    ASSERT_EQ(user.texts("error").size(), 1);
    EXPECT_TRUE(user.texts("error").first().startsWith("Levélküldés sikertelen:\r\n"));
    // "onnect" matches the socket error whether it writes connect with a capital letter or not.
    EXPECT_TRUE(user.texts("error").first().contains("onnect")) << user.texts("error").first().toStdString();

    ASSERT_TRUE(SendMailFlow(draft, serverFor(smtp), sender));
    const QList<QJsonObject> got = smtp.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first()["body"].toString().toStdString(), "egyszer\r\n");
}

// A server on another address of this machine stands for a remote one that offers no STARTTLS.
TEST_F(MailLoopback, ALoginIsNotSentInClearToAServerWithoutStartTls)
{
    // Any non-loopback address of this machine makes smtpSecurity require STARTTLS for a login,
    // and this server does not offer STARTTLS.
    const QString address = testsupport::nonLoopbackAddress();
    if (address.isEmpty()) GTEST_SKIP() << "this machine has no address outside loopback";
    SmtpTestServer smtp({.host = address});
    ASSERT_TRUE(smtp.error.isEmpty()) << smtp.error.toStdString();
    SmtpServer server = serverFor(smtp, "bolt", "titok");
    server.host = address;
    const MailDraft draft{"a@pelda.hu", "Tárgy", "egyszer", {}};
    EXPECT_FALSE(SendMailFlow(draft, server, sender));
    // The only error shown is the plain-login refusal wrapped in the usual failure text.
    EXPECT_EQ(user.texts("error"), QStringList{mailFailureText(plainLoginRefusedText())});
    EXPECT_TRUE(smtp.messages().isEmpty());

    // Without a login there is nothing to protect: the same server takes the message.
    server.username.clear();
    server.password.clear();
    ASSERT_TRUE(SendMailFlow(draft, server, sender)) << user.texts().join('|').toStdString();
    EXPECT_EQ(smtp.messages().size(), 1);
}
