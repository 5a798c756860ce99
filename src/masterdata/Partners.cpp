/*
 * Reads, writes and searches partner rows of the ugyfel table, where vevo tells customers (I) from
 * suppliers (N) and torolve marks a soft delete. savePartner inserts when ugyfel is negative and
 * takes the new key from the driver; otherwise it updates. partnerFilter builds the list
 * condition, adding an index-narrowed contains-search when text is given. The postcode helpers
 * fill the editor's town, and the mobile helpers convert between the masked display and the stored
 * digits.
 */
#include "masterdata/Partners.h"

#include "store/Dialect.h"
#include "store/SearchIndex.h"
#include "store/Settings.h"
#include "store/Sql.h"
#include "store/TextMatch.h"

namespace masterdata {

Partner newPartner(bool customer, const TBeall &settings)
{
    Partner p;
    p.vevo = customer ? QStringLiteral("I") : QStringLiteral("N");
    p.torolve = QStringLiteral("N");
    p.cim_varos = settings.alapvaros;
    return p;
}

Partner readPartner(const QSqlDatabase &d, int ugyfel)
{
    QSqlQuery q = store::run(d, QStringLiteral("SELECT ugyfel_nev, kapcsolat, telefon, fax, mobil, emil, cim_irsz, cim_varos, "
                                               "cim_cim, vevo, torolve FROM ugyfel WHERE ugyfel = ?"),
                             {ugyfel});
    // A missing partner is thrown as DbError, not returned empty.
    if (!q.next()) throw DbError(QStringLiteral("Nincs ilyen ügyfél: %1").arg(ugyfel));
    Partner p;
    p.ugyfel = ugyfel;
    // The pointer order matches the SELECT's eleven columns, which follow the key.
    QString *fields[] = {&p.ugyfel_nev, &p.kapcsolat, &p.telefon, &p.fax, &p.mobil, &p.emil,
                         &p.cim_irsz, &p.cim_varos, &p.cim_cim, &p.vevo, &p.torolve};
    for (int i = 0; i < 11; ++i) *fields[i] = q.value(i).toString();
    return p;
}

void savePartner(const QSqlDatabase &d, Partner &p)
{
    // Both statements use the same column order. The update appends the key as the last bind, for
    // its WHERE.
    const QVariantList values = {p.ugyfel_nev, p.kapcsolat, p.telefon, p.fax, p.mobil, p.emil,
                                 p.cim_irsz, p.cim_varos, p.cim_cim, p.vevo, p.torolve};
    if (p.ugyfel < 0) {
        QSqlQuery q = store::run(d, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev, kapcsolat, telefon, fax, mobil, emil, cim_irsz, "
                                                   "cim_varos, cim_cim, vevo, torolve) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 values);
        // The new key comes from the driver's last insert id and is written back into p.
        p.ugyfel = q.lastInsertId().toInt();
    } else {
        store::run(d, QStringLiteral("UPDATE ugyfel SET ugyfel_nev=?, kapcsolat=?, telefon=?, fax=?, mobil=?, emil=?, cim_irsz=?, "
                                     "cim_varos=?, cim_cim=?, vevo=?, torolve=? WHERE ugyfel=?"),
                   values + QVariantList{p.ugyfel});
    }
}

void deletePartner(const QSqlDatabase &d, int ugyfel)
{
    store::run(d, QStringLiteral("UPDATE ugyfel SET torolve='I' WHERE ugyfel=?"), {ugyfel});
}

QString townOfPostcode(const QSqlDatabase &d, const QString &postcode)
{
    // Of several towns for one postcode, the one with the lowest Id wins. An unknown postcode
    // gives an empty string.
    return SqlText(d, QStringLiteral("SELECT varos FROM irsz WHERE irsz = ? ORDER BY Id"), QString(), {postcode});
}

QString townAfterPostcode(const QSqlDatabase &d, const QString &postcode, const QString &town, const QString &defaultTown)
{
    // A town the user typed, other than the default, is kept. Only an empty or default town is
    // replaced from the postcode.
    if (!town.isEmpty() && town != defaultTown) return town;
    QSqlQuery q = store::run(d, QStringLiteral("SELECT varos FROM irsz WHERE irsz = ? ORDER BY Id"), {postcode});
    // A postcode no row has leaves the town as it was.
    return q.next() ? q.value(0).toString() : town;
}

PartnerFilter partnerFilter(bool customer, const QString &text)
{
    PartnerFilter f;
    f.where = QStringLiteral("(torolve='N') AND (vevo=?)");
    f.binds << (customer ? QStringLiteral("I") : QStringLiteral("N"));
    // Without text, the condition is just live partners of the asked kind, with no index callback.
    if (text.isEmpty()) return f;
    // SQLite folds only ASCII letters: matching the upper-cased field against the upper-cased text
    // and the lower-cased field against the lower-cased text finds accented letters stored in
    // either case. On a server whose UPPER folds everything the first half alone decides. Every
    // file connection has the same test as one function call per row.
    const QStringList fields{QStringLiteral("ugyfel_nev"), QStringLiteral("kapcsolat"), QStringLiteral("telefon")};
    SqlCondition contains;
    if (!store::isPostgres(store::db())) {
        // One CONTAINS_LIKE call per row gets the upper- and lower-cased text, then the three
        // fields.
        contains.where = QStringLiteral("CONTAINS_LIKE(?, ?, %1)").arg(fields.join(QStringLiteral(", ")));
        contains.binds << text.toUpper() << text.toLower();
    } else {
        QStringList parts;
        for (const QString &field : fields) {
            // When caselessRunTest gives a test, it is ANDed before the LIKE pair. Its binds go in
            // before the two patterns, matching the placeholder order.
            const QString run = store::caselessRunTest(field, text, contains.binds);
            const QString folded = QStringLiteral("(UPPER(%1) LIKE ? ESCAPE '\\') OR (LOWER(%1) LIKE ? ESCAPE '\\')").arg(field);
            parts << (run.isEmpty() ? folded : u'(' + run + QStringLiteral(" AND (") + folded + QStringLiteral("))"));
            contains.binds << store::likeContainsPattern(text.toUpper()) << store::likeContainsPattern(text.toLower());
        }
        contains.where = parts.join(QStringLiteral(" OR "));
    }
    // The same store::db() connection decides both the branch above and the index lookup.
    return f && NarrowedByIndex(store::db(), QStringLiteral("ugyfel"), fields, text, contains);
}

namespace {
bool isMobileLiteral(QChar c) { return c == u'(' || c == u')' || c == u'-' || c == u'_' || c == u' '; }
}

// Stores only the digits, so "(30)123-45-67" becomes 301234567. Underscores of an unfilled mask
// are dropped too.
QString mobileForStore(const QString &masked)
{
    QString out;
    for (QChar c : masked)
        if (!isMobileLiteral(c)) out += c;
    return out;
}

QString mobileForDisplay(const QString &stored)
{
    const QString raw = mobileForStore(stored);
    // Empty input, or more than nine characters, is shown as stored. Otherwise the characters fill
    // the mask's nine slots in order: 301234567 becomes (30)123-45-67, and a shorter number leaves
    // spaces, trailing ones trimmed.
    if (raw.isEmpty() || raw.size() > 9) return stored;
    const QString mask = QStringLiteral("(__)___-__-__");
    QString out;
    int i = 0;
    for (QChar m : mask) {
        if (m != u'_') out += m;
        else if (i < raw.size()) out += raw[i++];
        else out += QLatin1Char(' ');
    }
    return out.trimmed();
}

} // namespace masterdata
