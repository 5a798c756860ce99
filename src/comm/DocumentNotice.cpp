/*
 * Composes a customer notice for one document. A header query gives the recipient, subject, date,
 * total and remark. The owner record gives the issuer and the signature block. A line query adds
 * one formatted row per document line. DocumentNoticeFlow reads the document type first and, for
 * type R only, asks the user whether to list item codes instead of product numbers.
 */
#include "comm/DocumentNotice.h"

#include "base/Interaction.h"
#include "base/NumberFormat.h"
#include "store/Owner.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QDate>

namespace comm {

// padTo("ab", 4) gives "ab  " and padTo("abcdef", 4) gives "abcd", so each column keeps its width;
// rightIn pads only.
QString padTo(const QString &s, int n) { return s.left(n).leftJustified(n, u' '); }
QString rightIn(const QString &s, int n) { return s.rightJustified(n, u' '); }

namespace {

// A QDate is written as yyyy.MM.dd. A text whose fifth and eighth characters are '-' is cut to ten
// characters with its dashes turned to dots, which drops any time part. Any other text passes
// through unchanged.
QString dateText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    QString s = v.toString();
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        s.truncate(10);
        s.replace(u'-', u'.');
    }
    return s;
}

} // namespace

DocumentNotice buildDocumentNotice(const QSqlDatabase &d, int mozgas, const TBeall &b, bool productNumbers)
{
    DocumentNotice n;
    // The header on its own, so a document without lines still has its total and remark.
    QSqlQuery h = store::run(d, QStringLiteral("SELECT m.mozgaz, m.datum, m.ar, m.megjegyzes, p.prntip_nev, u.kapcsolat, u.emil "
                                               "FROM mozgas m LEFT JOIN prntip p ON p.prntip = m.prntip "
                                               "LEFT JOIN ugyfel u ON u.ugyfel = m.ugyfel WHERE m.mozgas = ?"),
                             {mozgas});
    // For an unknown document the notice comes back with empty recipient and subject and no lines.
    if (!h.next()) return n;
    n.recipient = h.value(6).toString().trimmed();
    n.subject = h.value(4).toString();
    const store::OwnerRecord o = store::readOwner(d);

    QStringList &l = n.lines;
    l << QStringLiteral("Tisztelt ") + h.value(5).toString() + u'!' << QString();
    l << QStringLiteral("Értesítés bizonylat kibocsátásáról: (") + h.value(0).toString() + u')' << QString();
    l << padTo(QStringLiteral("Bizonylat dátuma:"), 26) + dateText(h.value(1)) << QString();
    l << QStringLiteral("Kibocsátó: ") + o.tulajdonos;
    l << QStringLiteral("Adószám: ") + o.adoszam;
    l << QStringLiteral("Bankszámlaszám: ") + o.bankszamlaszam;
    l << QString() << QString();

    QSqlQuery q = store::run(d, QStringLiteral("SELECT mozgas_sorok.sor, mozgas_sorok.cikkszam, cikkszam.termekszam, "
                                               "cikkszam.cikkszam_nev, cikkszam.mert, mozgas_sorok.db, mozgas_sorok.ar "
                                               "FROM mozgas_sorok INNER JOIN cikkszam ON mozgas_sorok.cikkszam = cikkszam.cikkszam "
                                               "WHERE mozgas_sorok.mozgas = ? ORDER BY mozgas_sorok.sor"),
                             {mozgas});
    while (q.next()) {
        const double db = q.value(5).toDouble();
        // Each row has the row number (4), item name (35), unit (8), quantity (7) and value (11),
        // separated by '|'. Long names are cut, but rightIn never cuts numbers, so a wide number
        // pushes the rest of the row out. The value is quantity times unit price, in the currency
        // picture.
        l << padTo(q.value(0).toString(), 4) + u'|' + padTo(q.value(3).toString(), 35) + u'|' + padTo(q.value(4).toString(), 8)
                 + u'|' + rightIn(FormatFloat(b.formatdb, db), 7) + u'|'
                 + rightIn(FormatFloat(b.formatft, db * q.value(6).toDouble()), 11);
        l << (productNumbers ? QStringLiteral(" -- termékszám: ") + q.value(2).toString()
                             : QStringLiteral(" -- cikkszám: ") + q.value(1).toString());
        l << QString();
    }

    // The total is the header's own price, not a sum of the lines above.
    l << QStringLiteral("  Ár : ") + rightIn(FormatFloat(b.formatft, h.value(2).toDouble()), 25) << QString();
    l << h.value(3).toString() << QString() << QString();
    l << QStringLiteral("Üdvözlettel:") << QString();
    l << o.ugyvez << QString();
    l << o.tulajdonos;
    l << o.irsz + QStringLiteral(", ") + o.varos;
    l << o.cim;
    l << o.telefon;
    return n;
}

DocumentNotice DocumentNoticeFlow(const QSqlDatabase &d, int mozgas, const TBeall &b)
{
    const QString type = SqlText(d, QStringLiteral("SELECT prntip FROM mozgas WHERE mozgas=?"), QString(), {mozgas});
    bool productNumbers = false;
    if (type == QLatin1String("R"))
        productNumbers = !ui().question(QStringLiteral("Cikkszámot használjam termékszám helyett?"), QStringLiteral("Kérdés"));
    return buildDocumentNotice(d, mozgas, b, productNumbers);
}

} // namespace comm
