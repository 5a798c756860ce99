#pragma once
// The cash register link: the item master goes to the register as its article list (PLU upload),
// and the register's sales come back as posted delivery notes. The register's library works on
// text files in the Micra folder under the program folder; the formats are fixed byte for byte.
//
// A sales record names its item by the PLU number of field 6. The numbers mean what the register's
// last upload made them mean: each upload keeps the PLU -> item code list it gave that register
// (several registers may share one database, each selling by its own list), and an upload books
// the sales still waiting in the register before it renumbers. A record whose PLU names no item is
// not booked on another one: it is set aside for the user.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QLibrary>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

struct TBeall;

namespace devices {

// The register library's four calls. Each returns the library's integer; its low byte is the
// status (0 = success). Paths go over as local 8-bit bytes.
class RegisterLibrary {
public:
    virtual ~RegisterLibrary() = default;
    virtual int rsaDpMax(const QByteArray &in) = 0;
    virtual int dArtiMax(const QByteArray &in) = 0;
    virtual int wcArtic(const QByteArray &in, const QByteArray &out) = 0;
    virtual int rsaPoExN(const QByteArray &in, const QByteArray &out) = 0;
};

// The library loaded at run time from a file. The program starts without it; load() tells why a
// file cannot serve (missing, not a library, a function absent).
class LoadedRegisterLibrary : public RegisterLibrary {
public:
    bool load(const QString &path, QString *error);
    int rsaDpMax(const QByteArray &in) override;
    int dArtiMax(const QByteArray &in) override;
    int wcArtic(const QByteArray &in, const QByteArray &out) override;
    int rsaPoExN(const QByteArray &in, const QByteArray &out) override;

private:
    using OnePath = int (*)(const char *);
    using TwoPaths = int (*)(const char *, const char *);
    QLibrary m_lib;
    OnePath m_rsaDpMax = nullptr, m_dArtiMax = nullptr;
    TwoPaths m_wcArtic = nullptr, m_rsaPoExN = nullptr;
};

// File name of the library beside the program when the INI names none.
QString DefaultRegisterLibraryPath(const QString &programFolder);

// The register simulator built with the program, beside it; the test database uses it.
QString SimulatorLibraryPath(const QString &programFolder);

// Status of a library result: its low byte.
inline int RegisterStatus(int result) { return result & 0xFF; }

// ---- exchange files

// "#1", "#", "#" with CR LF: the first lines of every request file.
QByteArray RequestHeader();

// Micra\RSaDpMax.in for the given Micra folder.
QByteArray SalesDepartmentRequest(const QString &micraFolder);

struct ArticleItem {
    int plu = 0;
    QVariant pgepnev, pgepafa, pgepgyujto;   // null allowed
    QString cikkszam;
    double kiskerAr = 0;
};

// One article line of Micra\WCArtic.in, CR LF included.
QByteArray ArticleLine(const ArticleItem &item);

// The Micra folder under the program folder, created when missing. Throws DbError when it cannot.
QString EnsureMicraFolder(const QString &programFolder);

// Writes the bytes beside the target and renames them into place. Throws DbError.
void WriteExchangeFile(const QString &path, const QByteArray &bytes);

// ---- sales file

// Number reading of the sales records: an integer keeps only digits, ',' and '.' (so "-3" reads
// 3 and "12.0" reads 0); a decimal keeps digits, ',', '-' and '.', either separator counting as
// the decimal point. Unreadable gives 0.
int SalesInteger(const QString &field);
double SalesDecimal(const QString &field);

struct SalesRecord {
    int closure = 0;   // field 2: second number of the reference
    int receipt = 0;   // field 3
    int sor = 0;       // field 4
    int plu = 0;       // field 6
    double db = 0;     // field 7
    double amount = 0; // field 8
    QByteArray line;   // as read, without its line end
};

// The kept records of a sales file in file order: field 1 exactly "$1" and field 5 exactly "0".
QList<SalesRecord> ParseSalesFile(const QByteArray &bytes);

struct SalesReceipt {
    QString reference;          // "0012/0003": receipt, then field 2
    QList<SalesRecord> records;
};

// Records in a row with the same receipt number form one receipt.
QList<SalesReceipt> GroupReceipts(const QList<SalesRecord> &records);
QString ReceiptReference(int receipt, int closure);

// The remark of every document the download makes; it marks the documents as the register's.
QString RegisterRemark();

// PLU number -> item code, as an upload gave them to a register.
using PluMap = QHash<int, QString>;

// One handover of a register's sales, as booking needs it.
struct SalesDelivery {
    QString registerId;           // the register link that handed it over (see RegisterId)
    QByteArray fileHash;          // the out file's bytes, hashed: a re-read of the same file is known
    std::optional<PluMap> plu;    // the register's list; without one the items' sorszam decides
    QList<SalesReceipt> receipts;
};

SalesDelivery ReadDelivery(const QByteArray &file, const QString &registerId, const std::optional<PluMap> &plu);

// A receipt's identity: the register, its closure and receipt number, its lines, and how many
// equal ones came before it in the same file. Receipt numbers alone repeat: a second register on
// the same database, a replaced or reset register.
QByteArray ReceiptKey(const QString &registerId, const SalesReceipt &receipt, int occurrence);

struct BookingResult {
    QList<int> documents;       // new documents, in file order
    QStringList skipped;        // booked from this same file already (a run cut off and repeated)
    QStringList doubtful;       // a receipt equal to one booked from an earlier file: set aside
    QStringList unknown;        // records whose PLU names no item, one text each: set aside
    QByteArray setAside;        // the set-aside records as read, each after a remark line saying why
};

// Books each receipt as a posted delivery note in one transaction of its own (header, lines,
// totals, posting, cash box entry, the receipt's key), so a crash leaves every receipt whole or
// absent. A receipt whose key is booked from this same file is skipped; from another file it is
// set aside, as are records whose PLU names no item. progress(done, total) runs after each
// receipt. Throws DbError.
BookingResult BookSales(const QSqlDatabase &d, const TBeall &s, const SalesDelivery &delivery,
                        const QDate &today = QDate::currentDate(),
                        const std::function<void(int, int)> &progress = {});

// ---- the register link

// The identity of the register link of this Micra folder, made on first use. Throws DbError.
QString RegisterId(const QString &micraFolder);

// The PLU list of the register link's last successful upload; none before its first one.
std::optional<PluMap> ReadPluMap(const QSqlDatabase &d, const QString &registerId);

// ---- the operations

struct UploadResult {
    int items = 0;    // PLU numbers given
    int status = 0;   // status of __WCArtic
};

// Numbers the price-list items 1, 2, 3… in item code order (others get -1), in one transaction;
// fills an empty register name from the item name as every item store does. Returns the count.
int NumberPluItems(const QSqlDatabase &d, const TBeall &s);

// The upload after the numbering: the two request files and their calls, the article file, the
// out file removed, __WCArtic; on status 0 the list sent is kept as the register's PLU list.
// Throws DbError when a file cannot be written.
UploadResult UploadArticles(const QSqlDatabase &d, RegisterLibrary &lib, const QString &micraFolder);

struct DownloadResult {
    int status = 0;            // status of __RSaPoExN (0 when not called because of a leftover failure)
    bool leftoverBooked = false;
    BookingResult booking;
    QStringList keptFiles;     // where the set-aside records were written
};

// The download: a leftover out file of a run that was cut off is booked first; then the request,
// an empty out file, __RSaPoExN and, on status 0, the booking. The out file is the only copy of
// the sales once the register has handed them over, so it is removed only after every receipt in
// it is booked or written to a kept file ("Nem_konyvelt_…" in the Micra folder); a failed status
// removes it unread (the register kept its journal). Throws DbError.
DownloadResult DownloadSales(const QSqlDatabase &d, const TBeall &s, RegisterLibrary &lib, const QString &micraFolder,
                             const QDate &today = QDate::currentDate(),
                             const std::function<void(int, int)> &progress = {});

struct PluUploadResult {
    DownloadResult download;   // the sales waiting in the register, booked first
    bool uploaded = false;     // false: the download failed, nothing was renumbered
    UploadResult upload;
};

// The whole PLU upload: the waiting sales are downloaded and booked under the numbers they were
// rung with, and only then are the items renumbered (itemsNumbered runs after) and sent. A failed
// download stops it before the numbering. Throws DbError.
PluUploadResult UploadPlu(const QSqlDatabase &d, const TBeall &s, RegisterLibrary &lib, const QString &micraFolder,
                          const std::function<void()> &itemsNumbered = {}, const QDate &today = QDate::currentDate());

// The messages after a download with status 0: receipts skipped, records set aside. Empty when
// there is nothing to say.
QString SkippedMessage(const BookingResult &r);
QString SetAsideMessage(const DownloadResult &r);

} // namespace devices
