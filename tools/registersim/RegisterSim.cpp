/*
 * Implements the simulated register over plain files in a "registersim" folder beside the request
 * files. Each library entry point first asks forcedStatus for an imposed result, then validates
 * its request file with request(). __WCArtic replaces the stored article list and __RSaPoExN moves
 * the journal into the out file. The sell, close and reset helpers work on the same folder: sell
 * appends priced lines to open.txt, and close turns them into journal lines numbered from
 * counters.txt. Every call that touches state first holds StateLock.
 */
#include "RegisterSim.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSaveFile>
#include <cstdlib>

namespace {

// These values are returned to callers unchanged; registersim_close returns WriteFailed negated so
// it cannot be mistaken for a receipt number.
enum Status { Ok = 0, Unreadable = 2, NoHeader = 3, BadArticle = 4, WriteFailed = 5 };

// REGISTERSIM_STATUS: "7" for every call, "7:__WCArtic" for that call only.
int forcedStatus(const char *call)
{
    // An unset or empty variable splits into one empty element, so first() always exists and gives
    // -1 (not forced). "7" forces 7 for every call; "7:__WCArtic" forces 7 there and -1 elsewhere.
    // A non-numeric status becomes 0, which forces success.
    const QList<QByteArray> forced = qgetenv("REGISTERSIM_STATUS").split(':');
    if (forced.first().isEmpty() || (forced.size() > 1 && forced.at(1) != call)) return -1;
    return forced.first().toInt();
}

QString stateFolder(const QString &micraFolder) { return QDir(micraFolder).filePath(QStringLiteral("registersim")); }
// Resolves the request file's folder to an absolute path, so a relative request path is taken
// against the current directory.
QString stateFolderOf(const char *requestFile) { return stateFolder(QFileInfo(QFile::decodeName(requestFile)).absolutePath()); }

// Splits at LF and strips one trailing CR per line. Only trailing empty lines are dropped:
// "a\r\n\r\nb\r\n\r\n" gives ["a", "", "b"].
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (QByteArray l : bytes.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        out.append(l);
    }
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// On failure bytes is left as it was; callers that ignore the result pass an empty array, so a
// missing file reads as empty.
bool readFile(const QString &path, QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces the file only on commit(), so a short or failed write leaves the previous
    // contents in place.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Reads a request file and checks its three header lines; the data lines come back.
int request(const char *path, QList<QByteArray> *data = nullptr)
{
    QByteArray bytes;
    if (!path || !readFile(QFile::decodeName(path), bytes)) return Unreadable;
    QList<QByteArray> l = lines(bytes);
    // Lines are compared after CR stripping, so the header must be exactly "#1", "#", "#".
    if (l.size() < 3 || l[0] != "#1" || l[1] != "#" || l[2] != "#") return NoHeader;
    if (data) *data = l.mid(3);
    return Ok;
}

// One register at a time: the tool and the program may both touch the state.
class StateLock {
public:
    // The folder is created before locking, so even a failing call leaves the state folder behind.
    explicit StateLock(const QString &folder) : m_lock(QDir(folder).filePath(QStringLiteral("lock")))
    {
        QDir().mkpath(folder);
        m_lock.setStaleLockTime(10000);
        // Waits up to 10 s for another holder. A lock older than 10 s is treated as stale and may
        // be taken over. On failure callers report WriteFailed.
        m_locked = m_lock.tryLock(10000);
    }
    bool locked() const { return m_locked; }
private:
    QLockFile m_lock;
    bool m_locked = false;
};

struct Counters {
    // Used when counters.txt is missing or malformed, so a fresh register starts at receipt 1,
    // closure 1.
    int receipt = 1, closure = 1;
};

Counters readCounters(const QString &folder)
{
    Counters c;
    QByteArray bytes;
    if (readFile(QDir(folder).filePath(QStringLiteral("counters.txt")), bytes)) {
        // Expects "receipt closure" with exactly one space. Any other shape keeps the defaults; a
        // non-numeric field becomes 0.
        const QList<QByteArray> f = bytes.trimmed().split(' ');
        if (f.size() == 2) {
            c.receipt = f[0].toInt();
            c.closure = f[1].toInt();
        }
    }
    return c;
}

} // namespace

// Only checks the request file; takes no lock and touches no state.
int __RSaDpMax(const char *in)
{
    const int forced = forcedStatus("__RSaDpMax");
    return forced >= 0 ? forced : request(in);
}

int __DArtiMax(const char *in)
{
    const int forced = forcedStatus("__DArtiMax");
    return forced >= 0 ? forced : request(in);
}

int __WCArtic(const char *in, const char *out)
{
    const int forced = forcedStatus("__WCArtic");
    if (forced >= 0) return forced;
    QList<QByteArray> data;
    if (const int st = request(in, &data)) return st;
    QByteArray articles;
    for (const QByteArray &l : data) {
        const QList<QByteArray> f = l.split('\t');
        bool ok = false;
        // Each line needs six tab-separated fields, a first field of '$' plus at least five
        // characters, and a second of exactly 18. One bad line rejects the whole upload before
        // anything is written.
        if (f.size() != 6 || !f[0].startsWith('$') || f[0].size() < 6 || f[1].size() != 18) return BadArticle;
        // The text after '$' must be an integer: "$00012" is PLU 12.
        f[0].mid(1).toInt(&ok);
        if (!ok) return BadArticle;
        articles += l + "\r\n";
    }
    const QString folder = stateFolderOf(in);
    StateLock lock(folder);
    // The lock is taken only after validation; the stored list is replaced, not merged.
    if (!lock.locked() || !writeFile(QDir(folder).filePath(QStringLiteral("articles.txt")), articles)) return WriteFailed;
    // The reply is optional and reports the line count, e.g. "OK 3".
    if (out && !writeFile(QFile::decodeName(out), "OK " + QByteArray::number(data.size()) + "\r\n")) return WriteFailed;
    return Ok;
}

int __RSaPoExN(const char *in, const char *out)
{
    const int forced = forcedStatus("__RSaPoExN");
    if (forced >= 0) return forced;
    if (const int st = request(in)) return st;
    const QString folder = stateFolderOf(in);
    StateLock lock(folder);
    if (!lock.locked() || !out) return WriteFailed;
    const QString journal = QDir(folder).filePath(QStringLiteral("journal.txt"));
    QByteArray sales;
    // A missing journal hands over an empty file.
    readFile(journal, sales);
    // The out file is written before the journal is cleared, so a failed hand-over keeps the
    // sales.
    if (!writeFile(QFile::decodeName(out), sales)) return WriteFailed;
    // Handed over: the register forgets them.
    return writeFile(journal, QByteArray()) ? Ok : WriteFailed;
}

int registersim_sell(const char *micraFolder, int plu, double quantity, double price)
{
    const QString folder = stateFolder(QFile::decodeName(micraFolder));
    StateLock lock(folder);
    if (!lock.locked()) return WriteFailed;
    QByteArray articles;
    readFile(QDir(folder).filePath(QStringLiteral("articles.txt")), articles);
    double listPrice = -1;
    for (const QByteArray &l : lines(articles)) {
        const QList<QByteArray> f = l.split('\t');
        // PLUs are matched as integers; when one appears twice, its last line's price wins.
        if (f.size() == 6 && f[0].mid(1).toInt() == plu) listPrice = f[5].toDouble();
    }
    // Also taken when articles.txt is missing, or when the matching price is negative.
    if (listPrice < 0) return 1;
    const double unit = price < 0 ? listPrice : price;
    const QString open = QDir(folder).filePath(QStringLiteral("open.txt"));
    QByteArray bytes;
    readFile(open, bytes);
    // Appends "PLU, quantity, amount", with the amount rounded to two decimals: PLU 12, quantity
    // 1.5 at 2 gives "12\t1.5\t3.00".
    bytes += QByteArray::number(plu) + '\t' + QByteArray::number(quantity, 'g', 10) + '\t'
        + QByteArray::number(quantity * unit, 'f', 2) + "\r\n";
    return writeFile(open, bytes) ? Ok : WriteFailed;
}

int registersim_close(const char *micraFolder)
{
    const QString folder = stateFolder(QFile::decodeName(micraFolder));
    StateLock lock(folder);
    if (!lock.locked()) return -WriteFailed;
    const QString open = QDir(folder).filePath(QStringLiteral("open.txt"));
    QByteArray bytes;
    readFile(open, bytes);
    const QList<QByteArray> sold = lines(bytes);
    // Nothing open leaves the counters unchanged.
    if (sold.isEmpty()) return 0;
    Counters c = readCounters(folder);
    const QString journalPath = QDir(folder).filePath(QStringLiteral("journal.txt"));
    QByteArray journal;
    readFile(journalPath, journal);
    int sor = 0;
    for (const QByteArray &l : sold) {
        const QList<QByteArray> f = l.split('\t');   // PLU, quantity, amount
        // With counters "4 2" and two open lines, this gives "$1\t2\t4\t1\t0\t…" and
        // "$1\t2\t4\t2\t0\t…". The call then returns 4 and writes counters "5 2". The closure
        // number is never advanced here.
        journal += "$1\t" + QByteArray::number(c.closure) + '\t' + QByteArray::number(c.receipt) + '\t'
            + QByteArray::number(++sor) + "\t0\t" + f.value(0) + '\t' + f.value(1) + '\t' + f.value(2) + "\r\n";
    }
    const int number = c.receipt;
    const QByteArray counters = QByteArray::number(c.receipt + 1) + ' ' + QByteArray::number(c.closure) + "\n";
    // The journal first: a receipt closed twice is worse than a receipt number skipped.
    if (!writeFile(journalPath, journal) || !writeFile(QDir(folder).filePath(QStringLiteral("counters.txt")), counters)
        || !writeFile(open, QByteArray()))
        return -WriteFailed;
    return number;
}

int registersim_reset(const char *micraFolder)
{
    const QString folder = stateFolder(QFile::decodeName(micraFolder));
    StateLock lock(folder);
    const QString counters = QDir(folder).filePath(QStringLiteral("counters.txt"));
    // Removing counters.txt makes readCounters fall back to 1 and 1; open.txt and journal.txt
    // stay.
    return lock.locked() && (!QFile::exists(counters) || QFile::remove(counters)) ? Ok : WriteFailed;
}
