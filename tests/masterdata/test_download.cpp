// The import file's HTTP download against a real server on loopback (Python's http.server).
#include "TestSupport.h"

#include "masterdata/Download.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using masterdata::DownloadFile;
using masterdata::DownloadStatus;

namespace {

// Starts tests/support/http_test_server.py under python3 to serve folder, with extra arguments
// such as --tls and a certificate and key. The script's first output line is read as the port. If
// nothing arrives within 10 s, port stays 0, which each test rejects with ASSERT_GT before using
// the server.
class HttpServer {
public:
    explicit HttpServer(const QString &folder, const QStringList &extra = {})
    {
        m_p.start(QStringLiteral("python3"),
                  QStringList{testsupport::sourcePath(QStringLiteral("tests/support/http_test_server.py")), folder} + extra);
        if (m_p.waitForReadyRead(10000)) port = m_p.readLine().trimmed().toInt();
    }
    // Kills the server process and waits up to 5 s for it, so no server outlives its test.
    ~HttpServer()
    {
        m_p.kill();
        m_p.waitForFinished(5000);
    }
    QString url(const QString &path, const char *scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2/%3").arg(QLatin1String(scheme)).arg(port).arg(path);
    }
    int port = 0;

private:
    QProcess m_p;
};

// served is the folder the server publishes; local receives the downloads. Both are temporary
// folders made fresh for each test.
class Download : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(served.isValid() && local.isValid());
        // A header and 20000 lines of about 18 bytes each, so the served file is roughly 350 KB.
        body = "cikkszam;cikkszam_nev\n";
        for (int i = 0; i < 20000; ++i) body += "K" + QByteArray::number(i) + ";Cikk " + QByteArray::number(i) + "\n";
        QFile f(served.filePath(QStringLiteral("cikkek.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    // The "<missing>" marker makes an absent file fail the comparison instead of comparing equal
    // to an empty body.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Nothing but the named files in the local folder: no half file, no temporary left over.
    QStringList localFiles() { return QDir(local.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir served, local;
    QByteArray body;
};

} // namespace

// The callback keeps the last received count and the largest expected size and returns true to go
// on. Both must end at the body size. The target must be the only file left, so the download
// leaves no temporary file behind.
TEST_F(Download, AWholeResponseLandsUnchangedWithProgressShown)
{
    HttpServer server(served.path());
    ASSERT_GT(server.port, 0);
    const QString target = local.filePath(QStringLiteral("le.csv"));
    qint64 lastExpected = 0, lastReceived = 0;
    const auto r = DownloadFile(server.url(QStringLiteral("cikkek.csv")), target, [&](qint64 got, qint64 expected) {
        lastReceived = got;
        lastExpected = std::max(lastExpected, expected);
        return true;
    });
    ASSERT_EQ(r.status, DownloadStatus::Ok) << qPrintable(r.message);
    EXPECT_EQ(read(target), body);
    EXPECT_EQ(r.bytes, body.size());
    EXPECT_EQ(lastExpected, body.size());
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("le.csv")});
}

TEST_F(Download, AFailedCutOrCancelledDownloadLeavesNoHalfFile)
{
    HttpServer server(served.path());
    ASSERT_GT(server.port, 0);
    struct Case { const char *name; QString url; bool cancel; DownloadStatus status; const char *message; };
    const Case cases[] = {
        {"404", server.url(QStringLiteral("nincs.csv")), false, DownloadStatus::Failed, "404"},
        {"cut half-way", server.url(QStringLiteral("cut/cikkek.csv")), false, DownloadStatus::Failed, "bytes remaining"},
        {"cancelled", server.url(QStringLiteral("cikkek.csv")), true, DownloadStatus::Cancelled, ""},
        {"no server", QStringLiteral("http://127.0.0.1:1/x.csv"), false, DownloadStatus::Failed, "onnect"},
        {"not a web address", QStringLiteral("file://") + served.filePath(QStringLiteral("cikkek.csv")), false,
         DownloadStatus::Failed, "file"},
    };
    const QString target = local.filePath(QStringLiteral("le.csv"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file of an earlier download stays as it was.
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("régi");
        }
        // Returning false from the callback cancels the download, so in the cancel case the very
        // first progress call stops it.
        const auto r = DownloadFile(c.url, target, [&](qint64, qint64) { return !c.cancel; });
        EXPECT_EQ(r.status, c.status) << qPrintable(r.message);
        EXPECT_TRUE(r.message.contains(QLatin1String(c.message))) << qPrintable(r.message);
        EXPECT_EQ(read(target), QByteArray("régi"));
        EXPECT_EQ(localFiles(), QStringList{QStringLiteral("le.csv")});
    }
}

// The folder nincs does not exist, so the target cannot be created. The status is CreateFailed
// rather than the connection failure port 1 would give, which shows the file is opened before any
// transfer starts.
TEST_F(Download, AFileThatCannotBeCreatedIsReportedBeforeAnyTransfer)
{
    const auto r = DownloadFile(QStringLiteral("http://127.0.0.1:1/x.csv"), local.filePath(QStringLiteral("nincs/le.csv")));
    EXPECT_EQ(r.status, DownloadStatus::CreateFailed);
    EXPECT_FALSE(r.message.isEmpty());
}

TEST_F(Download, AServerWhoseCertificateIsNotTrustedIsRefused)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl";
    const QString cert = served.filePath(QStringLiteral("cert.pem")), key = served.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                              "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0);
    HttpServer server(served.path(), {QStringLiteral("--tls"), cert, key});
    ASSERT_GT(server.port, 0);
    const QString target = local.filePath(QStringLiteral("le.csv"));
    const auto r = DownloadFile(server.url(QStringLiteral("cikkek.csv"), "https"), target);
    EXPECT_EQ(r.status, DownloadStatus::Failed);
    EXPECT_TRUE(r.message.contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << qPrintable(r.message);
    EXPECT_FALSE(QFile::exists(target));
}
