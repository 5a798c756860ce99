#pragma once
// The command line of one label job:
//   tagjet [/printer <name>] [/tray <n>] [/copies <n>] [/objdata <object>=<text>]... <label file>
#include <QString>
#include <QStringList>

namespace tagjet {

struct Job {
    QString printer;
    qint32 tray = 0;
    qint32 copies = 1;
    QString labelFile;
    QStringList objectData;     // "/objdata" values in command-line order
};

// Switches compare trimmed and ignoring case, and take the next argument whatever it looks like;
// a switch with nothing after it is ignored. Any other argument is the label file (untrimmed, the
// last one wins).
Job parseCommandLine(const QStringList &args);

// The C library's atoi: leading white space, a sign, digits; anything else ends the number, no
// digits give 0. Out of range values stop at the 32-bit limits.
qint32 atoiLike(const QString &text);

// One "/objdata" entry split at its first '=': object name (empty without '=') and text, in which
// every "%20" has become a line feed.
struct ObjectData {
    QString name;
    QString text;
};
ObjectData splitObjectData(const QString &entry);

} // namespace tagjet
