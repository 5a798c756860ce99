#pragma once
// One press of "Küldés", headless: a fresh message from the window's fields, sent once.
#include "comm/SmtpSender.h"

namespace comm {

// Runs the blocking transfer; the window passes one that keeps itself painting meanwhile.
using SendRunner = std::function<SendResult(const std::function<SendResult()> &transfer)>;

// Refused fields (a line break in a header, no recipient) show their message; a failed transfer
// shows "Levélküldés sikertelen:" and the server's or the connection's reason. Returns true when
// the server took the message.
bool SendMailFlow(const MailDraft &draft, const SmtpServer &server, const QString &sender,
                  const SendProgress &progress = {}, const SendRunner &runner = {});

QString mailFailureText(const QString &reason);

} // namespace comm
