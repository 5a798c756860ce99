#pragma once
// Handing a file to the desktop's mail program (xdg-email): the user completes and sends the
// message there. Started detached, never waited for.
#include <QString>
#include <QStringList>

namespace comm {

struct DesktopMail {
    QString to;
    QString subject;
    QString body;
    QString attachment;   // an absolute path; empty: none
};

// The xdg-email argument list (one argument per value, so no text reaches a shell).
QStringList desktopMailArguments(const DesktopMail &mail);

// Starts xdg-email; false when it could not be started (not installed).
bool openDesktopMail(const DesktopMail &mail);

} // namespace comm
