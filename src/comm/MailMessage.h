#pragma once
// An outgoing message of the sending window: the address list of "Címzett", the text body in
// UTF-8 and an optional attached file as a MIME part. Built afresh for every send, so a retry
// after a failure sends the same single message.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace comm {

struct MailAddress {
    QString name;      // display name, may be empty
    QString address;
};

// Addresses separated by commas, each a bare address or a display name followed by the address
// in angle brackets (a quoted name may hold a comma). False with a Hungarian message when an
// entry is no address or the text holds a line break.
bool parseAddressList(const QString &text, QList<MailAddress> *out, QString *error);

// The Date header's value: "Sun, 13 Dec 2026 15:58:10 +0100", in the time's own zone.
QByteArray rfc5322Date(const QDateTime &time);

struct MailDraft {
    QString to;           // "Címzett"
    QString subject;      // "Tárgy"
    QString body;         // "Levél szövege"; line breaks become CR LF
    QString attachment;   // "Csatolt file"; empty or not an existing file: none
};

struct PreparedMail {
    QByteArray from;                 // envelope sender
    QList<QByteArray> recipients;    // envelope recipients
    QByteArray data;                 // the whole message, CR LF lines
};

// Builds the message. Refuses (false, Hungarian message) a recipient, subject or sender with a
// line break, an empty or malformed address, an attachment that cannot be read.
bool prepareMail(const MailDraft &draft, const QString &sender, const QDateTime &now, PreparedMail *out,
                 QString *error);

} // namespace comm
