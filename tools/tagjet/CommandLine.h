#pragma once
// The command line of one label job:
//   tagjet [/printer <name>] [/tray <n>] [/copies <n>] [/objdata <object>=<text>]... <label file>
// and of several, each after the word "/next": they print in order, to one PDF file or one
// printer job.
#include <QList>
#include <QString>
#include <QStringList>

namespace tagjet {

// The most copies one job may ask for; a larger count is refused before anything is printed.
// The program caps its label counts at the same number.
constexpr qint32 kMaxCopies = 999;

struct Job {
    QString printer;
    qint32 tray = 0;
    qint32 copies = 1;
    QString labelFile;
    QStringList objectData;     // "/objdata" values in command-line order
};

// The jobs of a command line. Switches compare trimmed and ignoring case, and take the next
// argument whatever it looks like; a switch with nothing after it is ignored. Any other argument
// is the label file (untrimmed, the last one wins). A "/next" where a switch may stand ends one
// job and starts the next (as a switch's value it is data). Always at least one job.
QList<Job> parseJobs(const QStringList &args);

// Empty when every job may print; otherwise the message that refuses the run.
QString copiesRefusal(const QList<Job> &jobs);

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
