#pragma once
// Customers and suppliers: one table (ugyfel), told apart by vevo ('I' customer, 'N' supplier).
// Partners are never removed; deleting sets torolve to 'I'.
#include "masterdata/ItemSearch.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct TBeall;

namespace masterdata {

struct Partner {
    int ugyfel = -1;            // -1: not stored yet
    QString ugyfel_nev, kapcsolat, telefon, fax, mobil, emil;
    QString cim_irsz, cim_varos, cim_cim;
    QString vevo = QStringLiteral("I");
    QString torolve = QStringLiteral("N");
};

// A new live partner of the kind, with the default town of the settings.
Partner newPartner(bool customer, const TBeall &settings);
// Throws DbError when the partner is not stored.
Partner readPartner(const QSqlDatabase &d, int ugyfel);
// Inserts (ugyfel -1, the new id is written back) or updates the row. Throws DbError with the
// store's message when it refuses (over-long text and the like).
void savePartner(const QSqlDatabase &d, Partner &p);
void deletePartner(const QSqlDatabase &d, int ugyfel);

// The town of a postcode (first irsz row with exactly that postcode), empty when unknown.
QString townOfPostcode(const QSqlDatabase &d, const QString &postcode);
// The town the editor shows after the postcode box is left: only an empty town or the default
// town is replaced, and only by a known postcode's town.
QString townAfterPostcode(const QSqlDatabase &d, const QString &postcode, const QString &town,
                          const QString &defaultTown);

// The picker's list condition: live partners of the kind, and in filter mode those whose name,
// contact or phone contains the text. The text is bound and its LIKE wildcards escaped, so
// quotes, % and _ are found as typed.
using PartnerFilter = SqlCondition;
PartnerFilter partnerFilter(bool customer, const QString &text = {});

// The mobile number goes through the mask (99)999-99-99 and is stored without its literals.
QString mobileForStore(const QString &masked);
QString mobileForDisplay(const QString &stored);
inline constexpr const char *kMobileMask = "(00)000-00-00;_";

} // namespace masterdata
