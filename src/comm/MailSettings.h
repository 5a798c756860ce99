#pragma once
// The SMTP settings: the one mail row (host, port, user name, sender address) and the password,
// which lives in the user's secret store (comm/SecretStore.h), never in mail.pwd.
#include "comm/SmtpSender.h"

#include <QSqlDatabase>
#include <QString>

namespace comm {

class SecretStore;

struct MailSettings {
    QString host;
    int port = 25;
    QString username;
    QString password;
    QString sender;       // Emil: the "From" address
};

// The row (defaults when there is none) and the password from the store. A password still held
// in mail.pwd by an older version is used until the settings are stored again.
MailSettings readMailSettings(const QSqlDatabase &d, SecretStore &store);

// The secret's name in the store: one per server and user name.
QString passwordKey(const MailSettings &s);

// "OK" of the SMTP settings dialog (after the window checked the right again): the checks (a host or sender with a line
// break, a port outside 1..65535, a sender that is no address), the row stored (created when
// missing, mail.pwd emptied) and the password put into the store (removed when empty). A refusal
// or failure shows its message and returns false.
bool StoreMailSettings(const QSqlDatabase &d, const MailSettings &s, SecretStore &store);

SmtpServer smtpServer(const MailSettings &s);

} // namespace comm
