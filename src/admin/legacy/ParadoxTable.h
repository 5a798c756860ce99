#pragma once
// One table file of an old shop's folder (.DB), read through pxlib, with the memos of its .MB file.
// Both files are opened read-only and never locked; fields are found by name, their order in the
// file carries no meaning.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace admin::legacy {

enum class ParadoxType { Alpha, Date, Short, Long, Currency, Number, Logical, Memo, Time, Timestamp, AutoInc, Bcd, Other };

struct ParadoxField {
    QString name;
    ParadoxType type = ParadoxType::Other;
    int length = 0;   // bytes in the record
    int offset = 0;   // start in the record
};

class ParadoxTable {
public:
    // Throws DbError with a Hungarian reason when the file cannot be read as a Paradox table.
    explicit ParadoxTable(const QString &file);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    const QList<ParadoxField> &fields() const;
    int indexOf(const QString &name) const;   // ignoring case; -1 when the table has no such field
    qint64 recordCount() const;
    // Memos longer than their part in the record were cut short because the .MB file is missing.
    bool memoFileMissing() const;

    // Steps to the next record; false after the last.
    bool next();
    // The current record's value: QString (alpha, memo: decoded from the table's code page),
    // double (number, money, BCD), qint64 (short, long, autoincrement), QDate, QDateTime, QTime,
    // bool (logical). A null QVariant for an empty field; a QDate or QDateTime that is not valid
    // for a stored day the calendar does not have; a QByteArray for binary fields.
    QVariant value(int field) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace admin::legacy
