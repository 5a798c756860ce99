/*
 * Supplies PostingTest, a DbTest whose helpers put items and documents straight into the tables
 * with SQL and read item fields, header fields, card rows and counts back. Tests set up state with
 * addItem and addDoc, run the code under test with settings and day, then check the result through
 * item, header, card and count.
 */
#pragma once
// A seeded database with helpers to put items and documents in and read the results back.
#include "TestSupport.h"
#include "ScriptedInteraction.h"
#include "store/Settings.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>

namespace testsupport {

// One document line; addDoc multiplies db by ar for the header total.
struct DocLine {
    QString cikkszam;
    double db = 0;
    double ar = 0;
};

// One cikkkarton row as card() reads it: opening, change, closing and the deleted flag.
struct CardRow {
    int sor = 0;
    double nyito = 0, db = 0, zaro = 0;
    QString torol;
};

class PostingTest : public DbTest {
protected:
    TBeall settings;   // stockEval 0, every flag off
    // The date every header written by addDoc gets.
    const QString day = QStringLiteral("2024-03-15");

    // Adds a live item named after its code, with category 'ALT' and unit 'db'. fiktiv is a
    // QVariant so that a test can pass "I" for a service item.
    void addItem(const QString &code, double stock, double nyilvAr = 0, const QVariant &fiktiv = QStringLiteral("N"),
                 double kiskerAr = 0)
    {
        ExecSql(db(), QStringLiteral("INSERT INTO cikkszam (cikkszam, cikkszam_nev, kategoria, mert, minkeszlet, "
                                     "kisker_ar, nyilv_ar, db, fiktiv, torolve) VALUES (?, ?, 'ALT', 'db', 0, ?, ?, ?, ?, 'N')"),
                {code, code, kiskerAr, nyilvAr, stock, fiktiv});
    }

    int addDoc(const QString &type, std::initializer_list<DocLine> lines, const QString &cassaba = QStringLiteral("N"),
               const QString &konyvelve = QStringLiteral("N"))
    {
        // The header total is the sum of db*ar; one line of 10 at 100 gives 1000. The header
        // starts unnumbered (mozgaz 0) and not reversed.
        double total = 0;
        for (const DocLine &l : lines) total += l.db * l.ar;
        QSqlQuery q = store::run(db(), QStringLiteral("INSERT INTO mozgas (prntip, mozgaz, datum, konyvelve, storno, cassaba, ar) "
                                                      "VALUES (?, 0, ?, ?, 'N', ?, ?)"),
                                 {type, day, konyvelve, cassaba, total});
        // The new header's key; its lines are numbered from 1 in the order given.
        const int id = q.lastInsertId().toInt();
        int sor = 0;
        for (const DocLine &l : lines)
            ExecSql(db(), QStringLiteral("INSERT INTO mozgas_sorok (mozgas, sor, cikkszam, db, ar, kisker_ar, nyilv_ar) "
                                         "VALUES (?, ?, ?, ?, ?, 0, 0)"), {id, ++sor, l.cikkszam, l.db, l.ar});
        return id;
    }

    double item(const QString &code, const char *field)
    {
        // The column name is spliced into the SQL, so only literal column names belong here; -999
        // comes back when no item matches.
        return SqlFloat(db(), QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(QLatin1String(field)), -999, {code});
    }
    QString itemText(const QString &code, const char *field)
    {
        return SqlText(db(), QStringLiteral("SELECT %1 FROM cikkszam WHERE cikkszam = ?").arg(QLatin1String(field)), {}, {code});
    }
    QString header(int mozgas, const char *field)
    {
        return SqlText(db(), QStringLiteral("SELECT %1 FROM mozgas WHERE mozgas = ?").arg(QLatin1String(field)), {}, {mozgas});
    }
    QList<CardRow> card(const QString &code)
    {
        QList<CardRow> rows;
        QSqlQuery q = store::run(db(), QStringLiteral("SELECT sor, nyito, db, zaro, torol FROM cikkkarton WHERE cikkszam = ? ORDER BY id"), {code});
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toString()});
        return rows;
    }
    // Returns -1 if the query gives no value.
    int count(const QString &sql, const QVariantList &binds = {}) { return SqlInt(db(), sql, -1, binds); }
};

} // namespace testsupport
