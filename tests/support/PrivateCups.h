/*
 * Starts a private cupsd from config files written into a temporary folder, waits for its Unix
 * socket, then adds the cups-pdf queue with lpadmin and makes it the default destination. start()
 * must run before server is read, and it returns an empty string only once the queue was added.
 * stop(), also run by the destructor, terminates the scheduler and kills it if it has not exited
 * within five seconds. outFolder() does not use the scheduler: it reads the system cups-pdf
 * configuration.
 */
#pragma once
// A throw-away CUPS scheduler with one cups-pdf queue "PDF", for tests that print through a real
// CUPS. start() returns an empty string when it runs, else why it could not (the test then skips
// with that reason). Printing clients find it through CUPS_SERVER, set before they first ask.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

class PrivateCups {
public:
    ~PrivateCups() { stop(); }

    QString start()
    {
        // Every config, spool, log and socket path lives in this folder, so nothing can start
        // without it.
        if (!m_dir.isValid()) return QStringLiteral("no temporary folder");
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty() || lpadmin.isEmpty()) return QStringLiteral("cupsd or lpadmin is not installed");
        // The cups-pdf:/ device below needs this backend, and checking here gives a clear skip
        // reason instead of an lpadmin failure.
        if (!QFile::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) return QStringLiteral("printer-driver-cups-pdf is not installed");
        const QString d = m_dir.path();
        // mkpath results are not checked; the folders named in both config files must exist before
        // cupsd reads them.
        for (const char *sub : {"spool", "cache", "log", "run"}) QDir(d).mkpath(QLatin1String(sub));
        // Listening on a socket file inside the folder takes no TCP port and keeps away from a
        // system scheduler; the Location block lets every client in.
        write(d + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen %1/run/cups.sock\nLogLevel warn\nErrorLog %1/log/error_log\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n").arg(d));
        // All writable roots point into the temporary folder, while filters and data come from the
        // system's /usr/lib/cups and /usr/share/cups.
        write(d + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/run\nTempDir %1/spool\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\nSandboxing Relaxed\n").arg(d));
        // Merged channels let readAll after a failed socket wait return whatever cupsd wrote on
        // either stream.
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground, so this QProcess owns it and stop() can end it.
        m_cupsd.start(cupsd, {QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                              d + QStringLiteral("/cups-files.conf"), QStringLiteral("-f")});
        if (!m_cupsd.waitForStarted(5000)) return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        server = d + QStringLiteral("/run/cups.sock");
        // Only the lpadmin runs get this environment; the test process's own environment is left
        // unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), server);
        // Polls up to 50 times at 100 ms, about five seconds, for cupsd to create the socket.
        for (int i = 0; i < 50 && !QFile::exists(server); ++i) QThread::msleep(100);
        if (!QFile::exists(server))
            return QStringLiteral("cupsd did not open its socket: ") + QString::fromLocal8Bit(m_cupsd.readAll()).trimmed();
        QProcess admin;
        admin.setProcessEnvironment(env);
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(lpadmin, {QStringLiteral("-p"), QStringLiteral("PDF"), QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("cups-pdf:/"), QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")});
        if (!admin.waitForFinished(20000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin could not add the cups-pdf queue: ") + QString::fromLocal8Bit(admin.readAll()).trimmed();
        // Setting the default destination is not checked, so start() reports success even if this
        // step fails.
        admin.start(lpadmin, {QStringLiteral("-d"), QStringLiteral("PDF")});
        admin.waitForFinished(20000);
        return {};
    }

    void stop()
    {
        // Only a running scheduler is stopped, so a second call, or one after a failed start, does
        // nothing.
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) m_cupsd.kill();
        }
    }

    // Where cups-pdf puts the jobs of this user: the Out setting of its configuration, else ~/PDF.
    static QString outFolder()
    {
        // Used when the file cannot be opened or has no Out line; when several Out lines exist the
        // last wins, and ${HOME} is replaced either way.
        QString out = QStringLiteral("${HOME}/PDF");
        QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
        if (conf.open(QIODevice::ReadOnly))
            for (const QByteArray &line : conf.readAll().split('\n'))
                if (line.startsWith("Out ")) out = QString::fromLocal8Bit(line.mid(4)).trimmed();
        return out.replace(QStringLiteral("${HOME}"), QDir::homePath());
    }

    // Path of the scheduler's socket, set as soon as cupsd has started even if a later step fails;
    // empty before that.
    QString server;

private:
    // Write failures are silent; they surface later as cupsd failing to start or to open its
    // socket.
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    }
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

} // namespace testsupport
