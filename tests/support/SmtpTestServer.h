#pragma once
// A real SMTP server on loopback (or another address of this machine) for the mail tests: tests/support/smtp_server.py (Debian's
// python3-aiosmtpd) on a free port, optionally with STARTTLS (a self-signed certificate made
// with openssl for 127.0.0.1) and with a required login. Received messages come back decoded.
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

struct SmtpTestOptions {
    bool tls = false;
    QString user, password;   // a login is required when user is given
    int port = 0;             // 0: a free one
    QString host;             // the address it listens on; empty: 127.0.0.1
};

// An address of this machine outside the loopback network, empty when it has none.
inline QString nonLoopbackAddress()
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    QString found;
    for (ifaddrs *i = list; i && found.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr, text, sizeof text);
        found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return found;
}

// A loopback port with no listener (free a moment ago).
inline int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), len);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

class SmtpTestServer {
public:
    using Options = SmtpTestOptions;

    explicit SmtpTestServer(const Options &o = {})
    {
        m_inbox = m_dir.filePath(QStringLiteral("inbox"));
        QDir().mkpath(m_inbox);
        QStringList args{sourcePath(QStringLiteral("tests/support/smtp_server.py")), m_inbox};
        if (o.tls) {
            m_cert = m_dir.filePath(QStringLiteral("cert.pem"));
            const QString key = m_dir.filePath(QStringLiteral("key.pem"));
            QProcess openssl;
            openssl.setStandardOutputFile(QProcess::nullDevice());
            openssl.setStandardErrorFile(QProcess::nullDevice());
            openssl.start(QStringLiteral("openssl"),
                                             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", m_cert,
                                              "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
                error = QStringLiteral("openssl failed");
                return;
            }
            args << QStringLiteral("--tls") << m_cert << key;
        }
        if (!o.user.isEmpty()) args << QStringLiteral("--auth") << o.user << o.password;
        if (o.port > 0) args << QStringLiteral("--port") << QString::number(o.port);
        if (!o.host.isEmpty()) args << QStringLiteral("--host") << o.host;
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_proc.waitForStarted(5000)) {
            error = QStringLiteral("python3 did not start");
            return;
        }
        while (m_port == 0 && m_proc.waitForReadyRead(15000)) {
            const QByteArray line = m_proc.readLine().trimmed();
            if (line.startsWith("PORT ")) m_port = line.mid(5).toInt();
        }
        if (m_port == 0) error = QStringLiteral("the SMTP server did not report its port");
    }

    ~SmtpTestServer()
    {
        if (m_proc.state() == QProcess::NotRunning) return;
        m_proc.closeWriteChannel();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    int port() const { return m_port; }
    QString caFile() const { return m_cert; }
    QString error;

    // Every accepted message, in arrival order.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> out;
        for (int i = 1;; ++i) {
            QFile f(QDir(m_inbox).filePath(QStringLiteral("%1.json").arg(i)));
            if (!f.open(QIODevice::ReadOnly)) break;
            out << QJsonDocument::fromJson(f.readAll()).object();
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_inbox, m_cert;
    QProcess m_proc;
    int m_port = 0;
};

} // namespace testsupport
