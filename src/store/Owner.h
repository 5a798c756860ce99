#pragma once
// The owner record: the single tulajdonos row with the own company's data that documents,
// reports, mails and the main window's caption show.
#include <QSqlDatabase>
#include <QString>

namespace store {

struct OwnerRecord {
    QString tulajdonos, telefon, mobil, fax;
    QString irsz, varos, cim;        // head office
    QString tirsz, tvaros, tcim;     // site
    QString adoszam, bankszamlaszam, ugyvez;
    QString vallig, kozadoszam;      // not edited here, kept as they are
};

// The row, or empty fields when the table has none.
OwnerRecord readOwner(const QSqlDatabase &d);

// Replaces the table's content by this one row in one transaction (the row is created when
// missing; stray extra rows are dropped). Throws DbError.
void saveOwner(const QSqlDatabase &d, const OwnerRecord &owner);

} // namespace store
