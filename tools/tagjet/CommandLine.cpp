/*
 * Turns the tagjet command line into a list of print jobs and checks it. parseJobs splits the
 * arguments into jobs, reading numeric switch values with atoiLike. copiesRefusal vets the copy
 * counts before anything prints, and splitObjectData breaks each "/objdata" value into an object
 * name and text.
 */
#include "CommandLine.h"

#include <limits>

namespace tagjet {

qint32 atoiLike(const QString &text)
{
    int i = 0;
    const int n = text.size();
    // The same characters as C isspace in the C locale: space, \t, \n, \v, \f and \r.
    auto isCSpace = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < n && isCSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    qint64 value = 0;
    // A negative number may reach 2147483648, so "-2147483648" keeps its full value.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Clamps and stops reading: "99999999999" gives 2147483647.
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return qint32(negative ? -value : value);
}

QList<Job> parseJobs(const QStringList &args)
{
    // Starting with one job means even an empty command line yields a job.
    QList<Job> jobs{Job()};
    for (int i = 0; i < args.size(); ++i) {
        // The reference is not used after append(), because "/next" continues straight away.
        Job &job = jobs.last();
        // Only the comparison uses the trimmed, lower-cased word; a label file keeps the argument
        // as given.
        const QString word = args[i].trimmed().toLower();
        if (word == QLatin1String("/next")) {
            jobs.append(Job());
            continue;
        }
        const bool isSwitch = word == QLatin1String("/printer") || word == QLatin1String("/tray")
                              || word == QLatin1String("/copies") || word == QLatin1String("/objdata");
        if (!isSwitch) {
            job.labelFile = args[i];
            continue;
        }
        if (i + 1 >= args.size()) break;   // a switch without its value
        const QString value = args[++i];
        if (word == QLatin1String("/printer")) job.printer = value;
        else if (word == QLatin1String("/tray")) job.tray = atoiLike(value);
        else if (word == QLatin1String("/copies")) job.copies = atoiLike(value);
        else job.objectData << value;
    }
    return jobs;
}

QString copiesRefusal(const QList<Job> &jobs)
{
    // Only the first job over the limit is named in the message.
    for (const Job &job : jobs)
        if (job.copies > kMaxCopies)
            return QStringLiteral("Hiba: a példányszám (/copies %1) túl nagy, egy címkéből legfeljebb %2 példány nyomtatható. "
                                  "Semmi sem lett kinyomtatva.\n")
                .arg(job.copies)
                .arg(kMaxCopies);
    return {};
}

ObjectData splitObjectData(const QString &entry)
{
    ObjectData d;
    // Only the first '=' splits, so "t=a=b" gives name "t" and text "a=b".
    const int eq = entry.indexOf(u'=');
    if (eq < 0) {
        d.text = entry;
    } else {
        d.name = entry.left(eq);
        d.text = entry.mid(eq + 1);
    }
    d.text.replace(QLatin1String("%20"), QLatin1String("\n"));
    return d;
}

} // namespace tagjet
