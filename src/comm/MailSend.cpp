/*
 * Builds one fresh message from the window's fields and sends it once, showing one error through
 * ui() for a refused field or a failed transfer.
 */
#include "comm/MailSend.h"

#include "base/Interaction.h"

namespace comm {

QString mailFailureText(const QString &reason) { return QStringLiteral("Levélküldés sikertelen:\r\n") + reason; }

bool SendMailFlow(const MailDraft &draft, const SmtpServer &server, const QString &sender, const SendProgress &progress,
                  const SendRunner &runner)
{
    PreparedMail mail;
    QString error;
    if (!prepareMail(draft, sender, QDateTime::currentDateTime(), &mail, &error)) {
        ui().error(error);
        return false;
    }
    // The lambda holds mail by reference, so a runner must finish calling it before SendMailFlow
    // returns.
    const auto transfer = [&] { return sendSmtp(server, mail, progress); };
    const SendResult r = runner ? runner(transfer) : transfer();
    if (!r.ok) ui().error(mailFailureText(r.reason));
    return r.ok;
}

} // namespace comm
