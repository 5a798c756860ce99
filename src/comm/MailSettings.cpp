/*
 * Reads and writes the single SMTP settings row and keeps its password in a SecretStore under a
 * key built from user name and host. readMailSettings falls back to the row's pwd column when the
 * store has nothing. StoreMailSettings validates the fields, writes the row with pwd emptied
 * inside a transaction, then stores or removes the password.
 */
#include "comm/MailSettings.h"

#include "base/Interaction.h"
#include "comm/SecretStore.h"
#include "store/Sql.h"

namespace comm {

MailSettings readMailSettings(const QSqlDatabase &d, SecretStore &store)
{
    MailSettings s;
    // The row with the lowest mail value is used; with no row every field keeps its default.
    QSqlQuery q = store::run(d, QStringLiteral("SELECT host, port, username, pwd, Emil FROM mail ORDER BY mail LIMIT 1"));
    QString legacy;
    if (q.next()) {
        s.host = q.value(0).toString();
        // A NULL port reads as 25.
        s.port = q.value(1).isNull() ? 25 : q.value(1).toInt();
        s.username = q.value(2).toString();
        legacy = q.value(3).toString();
        s.sender = q.value(4).toString();
    }
    s.password = store.lookup(passwordKey(s));
    // The old pwd column is used only when the store returns nothing for the key.
    if (s.password.isEmpty()) s.password = legacy;
    return s;
}

QString passwordKey(const MailSettings &s)
{
    return QStringLiteral("smtp://%1@%2").arg(s.username.trimmed(), s.host.trimmed().toLower());
}

bool StoreMailSettings(const QSqlDatabase &d, const MailSettings &s, SecretStore &store)
{
    auto refuse = [](const QString &text) {
        ui().error(text);
        return false;
    };
    for (const QString *v : {&s.host, &s.username, &s.sender})
        if (v->contains(u'\r') || v->contains(u'\n')) return refuse(QStringLiteral("A mezők nem tartalmazhatnak sortörést."));
    if (s.host.size() > 50 || s.username.size() > 50 || s.sender.size() > 50)
        return refuse(QStringLiteral("A kiszolgáló, a felhasználónév és a levélcím legfeljebb 50 karakter lehet."));
    if (s.port < 1 || s.port > 65535) return refuse(QStringLiteral("A port 1 és 65535 közötti szám lehet."));
    if (!s.sender.trimmed().isEmpty()) {
        PreparedMail probe;
        QString error;
        // The sender is checked by building a probe message with it as both recipient and sender.
        // With no subject, body or attachment, only the address checks can refuse it.
        if (!prepareMail({s.sender, QString(), QString(), QString()}, s.sender, QDateTime::currentDateTime(), &probe, &error))
            return refuse(QStringLiteral("Hibás elektronikus levélcím: %1").arg(s.sender));
    }
    try {
        store::Transaction tx(d);
        const int row = SqlInt(d, QStringLiteral("SELECT mail FROM mail ORDER BY mail LIMIT 1"), -1);
        // pwd is written empty, so a password read from the old column stops being used once it is
        // in the store.
        const QVariantList values{s.host.trimmed(), s.port, s.username.trimmed(), QString(), s.sender.trimmed()};
        if (row < 0) {
            store::run(d, QStringLiteral("INSERT INTO mail (host, port, username, pwd, Emil) VALUES (?, ?, ?, ?, ?)"), values);
        } else {
            store::run(d, QStringLiteral("UPDATE mail SET host=?, port=?, username=?, pwd=?, Emil=? WHERE mail=?"),
                       QVariantList(values) << row);
        }
        tx.commit();
    } catch (const DbError &e) {
        return refuse(QStringLiteral("A levélküldés beállításainak mentése sikertelen\r\n") + e.message());
    }
    MailSettings trimmed = s;
    trimmed.host = s.host.trimmed();
    trimmed.username = s.username.trimmed();
    const QString key = passwordKey(trimmed);
    // The row is already committed here. An empty password deletes the stored secret, and a failed
    // store still leaves the new row saved.
    if (s.password.isEmpty()) {
        store.remove(key);
        return true;
    }
    QString error;
    if (!store.store(key, s.password, &error))
        return refuse(QStringLiteral("A jelszó nem menthető el: %1").arg(error));
    return true;
}

SmtpServer smtpServer(const MailSettings &s)
{
    SmtpServer server;
    server.host = s.host;
    server.port = s.port;
    server.username = s.username;
    server.password = s.password;
    return server;
}

} // namespace comm
