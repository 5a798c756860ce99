#pragma once
// The item record and its one reader.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace masterdata {

// One row of cikkszam: what the item editor shows, a picker hands back, a document line and the
// quick trade paths take their prices from. Empty integers are null QVariants.
struct ItemRecord {
    QString cikkszam;
    QString cikkszam_nev;
    QString kategoria;
    QString szarmazas;
    QString mert;
    QString megjegyzes;
    double minkeszlet = 1;
    double kisker_ar = 0;
    double nyilv_ar = 0;
    double db = 0;
    QString fiktiv = QStringLiteral("N");
    QString torolve = QStringLiteral("N");
    QVariant ugyfel;                // default supplier id
    QString termekszam;
    QString hiperlink;
    QString arlistaba = QStringLiteral("I");
    QString polc;
    double ubeszar = 0;
    QVariant dat_ubesz;             // yyyy-mm-dd text or null
    QVariant sorszam;               // cash-register article number
    QString pgepnev;
    QVariant pgepafa;
    QVariant pgepgyujto;
};

// Reads a stored row (deleted ones too). False when there is none (out unchanged).
bool ReadItem(const QSqlDatabase &d, const QString &cikkszam, ItemRecord &out);

// The record from a list row of cikkszam read by field name; fields the row does not carry keep
// their defaults.
template <typename Row>
ItemRecord ItemFromRow(const Row &r)
{
    ItemRecord c;
    c.cikkszam = r.value(QStringLiteral("cikkszam")).toString();
    c.cikkszam_nev = r.value(QStringLiteral("cikkszam_nev")).toString();
    c.fiktiv = r.value(QStringLiteral("fiktiv")).toString();
    c.kisker_ar = r.value(QStringLiteral("kisker_ar")).toDouble();
    c.nyilv_ar = r.value(QStringLiteral("nyilv_ar")).toDouble();
    c.db = r.value(QStringLiteral("db")).toDouble();
    c.ubeszar = r.value(QStringLiteral("ubeszar")).toDouble();
    c.kategoria = r.value(QStringLiteral("kategoria")).toString();
    c.mert = r.value(QStringLiteral("mert")).toString();
    return c;
}

} // namespace masterdata
