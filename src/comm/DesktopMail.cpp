#include "comm/DesktopMail.h"

#include <QFileInfo>
#include <QProcess>

namespace comm {

QStringList desktopMailArguments(const DesktopMail &mail)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!mail.subject.isEmpty()) args << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty()) args << QStringLiteral("--body") << mail.body;
    if (!mail.attachment.isEmpty()) args << QStringLiteral("--attach") << QFileInfo(mail.attachment).absoluteFilePath();
    // A recipient that looks like an option must not be read as one.
    if (!mail.to.trimmed().isEmpty() && !mail.to.trimmed().startsWith(u'-')) args << mail.to.trimmed();
    return args;
}

bool openDesktopMail(const DesktopMail &mail)
{
    return QProcess::startDetached(QStringLiteral("xdg-email"), desktopMailArguments(mail));
}

} // namespace comm
