/*
 * kFields pairs each tulajdonos column with its OwnerRecord member. One table drives the column
 * list, the read-back order and the bind order, so these always agree. readOwner takes the first
 * row; saveOwner replaces every row with one.
 */
#include "store/Owner.h"

#include "store/Sql.h"

#include <array>

namespace store {

namespace {

// Field name and member, in one place for reading and writing.
struct OwnerField {
    const char *name;
    QString OwnerRecord::*member;
};

// The order here is the SELECT and INSERT column order; the size must match the entry count.
constexpr std::array<OwnerField, 15> kFields{{
    {"tulajdonos", &OwnerRecord::tulajdonos},
    {"telefon", &OwnerRecord::telefon},
    {"mobil", &OwnerRecord::mobil},
    {"fax", &OwnerRecord::fax},
    {"irsz", &OwnerRecord::irsz},
    {"varos", &OwnerRecord::varos},
    {"cim", &OwnerRecord::cim},
    {"tirsz", &OwnerRecord::tirsz},
    {"tvaros", &OwnerRecord::tvaros},
    {"tcim", &OwnerRecord::tcim},
    {"adoszam", &OwnerRecord::adoszam},
    {"bankszamlaszam", &OwnerRecord::bankszamlaszam},
    {"ugyvez", &OwnerRecord::ugyvez},
    {"vallig", &OwnerRecord::vallig},
    {"kozadoszam", &OwnerRecord::kozadoszam},
}};

QString fieldList()
{
    QStringList names;
    for (const OwnerField &f : kFields) names << QLatin1String(f.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

OwnerRecord readOwner(const QSqlDatabase &d)
{
    OwnerRecord o;
    QSqlQuery q = run(d, QStringLiteral("SELECT ") + fieldList() + QStringLiteral(" FROM tulajdonos LIMIT 1"));
    if (!q.next()) return o;
    // Value i belongs to kFields[i] because fieldList lists the columns in the same order.
    for (int i = 0; i < int(kFields.size()); ++i) o.*kFields[i].member = q.value(i).toString();
    return o;
}

void saveOwner(const QSqlDatabase &d, const OwnerRecord &owner)
{
    QVariantList binds;
    QStringList marks;
    for (const OwnerField &f : kFields) {
        binds << owner.*f.member;
        marks << QStringLiteral("?");
    }
    // The DELETE and INSERT run inside tx; a DbError thrown by either skips the commit.
    Transaction tx(d);
    run(d, QStringLiteral("DELETE FROM tulajdonos"));
    // For example: INSERT INTO tulajdonos (tulajdonos, telefon, …) VALUES (?,?,…), with fifteen
    // marks.
    run(d, QStringLiteral("INSERT INTO tulajdonos (") + fieldList() + QStringLiteral(") VALUES (") + marks.join(u',')
               + u')',
        binds);
    tx.commit();
}

} // namespace store
