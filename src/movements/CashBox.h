#pragma once
// The cash box ledger: every entry carries its signed change and the balance after it.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct TBeall;

namespace devices {

// Cash in the box after the last entry; 0 for an empty ledger.
double CashBalance(const QSqlDatabase &d);

// Writes the entry of a posted document: its value `ar` times the sign of the cash type its
// document type books, negated when the posting reverses the document. A type without an
// existing cash type gets no entry (returns false). Posting calls this inside its transaction,
// so the entry commits or vanishes together with the stock changes.
bool WriteDocumentCashEntry(const QSqlDatabase &d, int mozgas, bool reversing);

// A manual entry of the given cash type: change = the type's sign × amount, as typed (a negative
// amount turns the direction round). Returns the new entry's id; throws DbError for an unknown
// type or a store failure.
int AddManualCashEntry(const QSqlDatabase &d, const QString &cassatip, double amount,
                       const QDate &day = QDate::currentDate());

// "Új sor" of the cash box window without the window: the right check, the type pick (the
// caller's picker, empty for cancel), the amount prompt, then the entry. True when one was added.
bool NewManualCashEntry(const QSqlDatabase &d, const TBeall &s, const std::function<QString()> &pickType,
                        const QDate &day = QDate::currentDate());

} // namespace devices
