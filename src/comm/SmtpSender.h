#pragma once
// Sending one prepared message through an SMTP server with libcurl: SMTPS on port 465, STARTTLS
// on other ports, login when a user name is given. Blocking; the window runs it off the
// user-interface thread and shows the progress.
#include "comm/MailMessage.h"

#include <functional>

namespace comm {

struct SmtpServer {
    QString host;
    int port = 25;
    QString username;     // empty: no login
    QString password;
    QString caFile;       // extra trusted certificate (a server with its own certificate); empty: the system's
    int connectTimeoutSeconds = 30;
};

// How a connection is protected. A login never crosses the network in clear: with a user name,
// a server that offers no STARTTLS is refused, unless it is on this machine (loopback), where
// nobody can listen in between.
enum class SmtpSecurity { Smtps, StartTlsRequired, StartTlsIfOffered };
SmtpSecurity smtpSecurity(const QString &host, int port, const QString &username);

// "localhost" or an address literal of the loopback network (127.0.0.0/8, ::1); no name lookup,
// so a name cannot be made to pass for this machine.
bool isLoopbackHost(const QString &host);

// The reason given when a server without STARTTLS would have received the login in clear.
QString plainLoginRefusedText();

// Bytes sent so far and the message size; return false to stop the transfer.
using SendProgress = std::function<bool(qint64 sent, qint64 total)>;

struct SendResult {
    bool ok = false;
    QString reason;       // the server's or the connection's reason when not ok
};

SendResult sendSmtp(const SmtpServer &server, const PreparedMail &mail, const SendProgress &progress = {});

} // namespace comm
