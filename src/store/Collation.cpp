#include "store/Collation.h"

#include "store/Dialect.h"
#include "store/Sql.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <sqlite3.h>

namespace store {

namespace {

QCollator makeCollator()
{
    QCollator c{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// Called by the engine for every comparison an index or ORDER BY makes: no allocation.
int compareUtf16(void *collator, int lenA, const void *a, int lenB, const void *b)
{
    const auto *c = static_cast<const QCollator *>(collator);
    return c->compare(QStringView(static_cast<const char16_t *>(a), lenA / 2),
                      QStringView(static_cast<const char16_t *>(b), lenB / 2));
}

void destroyCollator(void *collator) { delete static_cast<QCollator *>(collator); }

} // namespace

QString nameCollation() { return QStringLiteral("HU_CI"); }

void registerCollations(const QSqlDatabase &d)
{
    if (d.driverName() != QLatin1String("QSQLITE")) return;
    sqlite3 *handle = sqliteHandle(d);
    if (!handle) throw DbError(QStringLiteral("Az adatbázis kapcsolat nem érhető el a rendezéshez."));
    // One collator per connection: a connection is used by one thread at a time.
    auto *c = new QCollator(makeCollator());
    const QByteArray name = nameCollation().toLatin1();
    if (sqlite3_create_collation_v2(handle, name.constData(), SQLITE_UTF16, c, compareUtf16, destroyCollator) != SQLITE_OK) {
        delete c;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

QCollator nameCollator() { return makeCollator(); }

int compareNames(const QString &a, const QString &b)
{
    static const QCollator c = makeCollator();
    return c.compare(a, b);
}

QString nameUpperBound(const QString &prefix)
{
    // U+FFFF carries the highest primary weight of the collation, above every letter. A double
    // letter sorts after its first letter ("cukor" < "csavar"), so a prefix ending in that first
    // letter reaches past the double letter's names too.
    static const QHash<QChar, QString> doubleLetters{{u'c', QStringLiteral("s")}, {u'd', QStringLiteral("zs")},
                                                     {u'g', QStringLiteral("y")}, {u'l', QStringLiteral("y")},
                                                     {u'n', QStringLiteral("y")}, {u's', QStringLiteral("z")},
                                                     {u't', QStringLiteral("y")}, {u'z', QStringLiteral("s")}};
    const QString more = prefix.isEmpty() ? QString() : doubleLetters.value(prefix.back().toLower());
    return prefix + more + QChar(0xFFFF);
}

} // namespace store
