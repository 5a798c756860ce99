/*
 * Test helpers around the cash-register simulator. RegisterSimFixture runs the simulator's
 * command-line tool and counts documents carrying the register remark. It also lists every way the
 * booked receipts fail to agree with their lines, with item stock and with the cash box.
 * SimulatorSales loads the simulator library and calls its sell and close functions directly.
 */
#pragma once
// The register simulator from a test: its tool, its sales calls, and the checks that every
// register receipt in the database is booked whole.
#include "devices/CashRegister.h"
#include "store/Sql.h"

#include <QLibrary>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

namespace testsupport {

class RegisterSimFixture {
protected:
    // Runs "registersim -d MICRA args…"; its exit code.
    static int tool(const QString &micra, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(REGISTERSIM_TOOL), QStringList{QStringLiteral("-d"), micra} + args);
        // Waits at most 10 seconds, and a timeout or a crashed process both return -1.
        if (!p.waitForFinished(10000)) return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static int registerDocumentCount(const QSqlDatabase &d)
    {
        // Register receipts are recognised only by a remark equal to devices::RegisterRemark().
        return SqlInt(d, QStringLiteral("SELECT COUNT(*) FROM mozgas WHERE megjegyzes = ?"), -1, {devices::RegisterRemark()});
    }

    // Everything a half-booked receipt could break; empty when the database is whole. expected:
    // reference -> line count of every receipt the register handed over.
    static QStringList registerProblems(const QSqlDatabase &d, const QMap<QString, int> &expected)
    {
        QStringList out;
        // Amounts are compared as doubles with a 1e-6 tolerance rather than for exact equality.
        auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        QMap<QString, int> seen;
        // One row per register document: id, reference, posted flag, stored total, line count, the
        // sum of quantity × price over its lines, and its card and cash box row counts.
        QSqlQuery docs = store::run(d, QStringLiteral(
            "SELECT m.mozgas, m.bizonylat, m.konyvelve, m.ar, "
            "(SELECT COUNT(*) FROM mozgas_sorok s WHERE s.mozgas = m.mozgas), "
            "(SELECT COALESCE(SUM(s.db * s.ar), 0) FROM mozgas_sorok s WHERE s.mozgas = m.mozgas), "
            "(SELECT COUNT(*) FROM cikkkarton k WHERE k.mozgas = m.mozgas), "
            "(SELECT COUNT(*) FROM cassa c WHERE c.mozgas = m.mozgas) "
            "FROM mozgas m WHERE m.megjegyzes = ?"), {devices::RegisterRemark()});
        while (docs.next()) {
            const QString ref = docs.value(1).toString();
            const int lines = docs.value(4).toInt();
            // A reference found on more than one document is reported once for each extra copy.
            if (++seen[ref] > 1) out << QStringLiteral("%1 booked twice").arg(ref);
            // A receipt is whole when it is posted as "I", its line count matches the expected
            // count, it has one card entry per line and exactly one cash row, and its total equals
            // its line sum. A reference missing from expected gives -1, which no count matches.
            if (docs.value(2).toString() != QLatin1String("I") || lines != expected.value(ref, -1)
                || docs.value(6).toInt() != lines || docs.value(7).toInt() != 1
                || !same(docs.value(3).toDouble(), docs.value(5).toDouble()))
                out << QStringLiteral("%1 (document %2) half booked: posted %3, lines %4 of %5, card %6, cash %7")
                           .arg(ref).arg(docs.value(0).toInt()).arg(docs.value(2).toString()).arg(lines)
                           .arg(expected.value(ref, -1)).arg(docs.value(6).toInt()).arg(docs.value(7).toInt());
        }
        // For each non-fictive item with card entries, the stock must equal the closing balance of
        // its newest card entry, taken as the highest id.
        QSqlQuery items = store::run(d, QStringLiteral(
            "SELECT c.cikkszam, c.db, (SELECT k.zaro FROM cikkkarton k WHERE k.cikkszam = c.cikkszam "
            "ORDER BY k.id DESC LIMIT 1) FROM cikkszam c WHERE c.fiktiv = 'N' "
            "AND EXISTS (SELECT 1 FROM cikkkarton k WHERE k.cikkszam = c.cikkszam)"));
        while (items.next())
            if (!same(items.value(1).toDouble(), items.value(2).toDouble()))
                out << QStringLiteral("%1: stock %2, card says %3").arg(items.value(0).toString())
                           .arg(items.value(1).toDouble()).arg(items.value(2).toDouble());
        // Cash rows in cassa order form a chain from 0, where each balance is the previous balance
        // plus the row's amount: 0 + 500 = 500, then 500 − 200 = 300. After a break the check goes
        // on from that row's own balance, so one bad row is reported once.
        double balance = 0;
        QSqlQuery cash = store::run(d, QStringLiteral("SELECT cassa, osszeg, penzvan FROM cassa ORDER BY cassa"));
        while (cash.next()) {
            if (!same(cash.value(2).toDouble(), balance + cash.value(1).toDouble()))
                out << QStringLiteral("cash box chain broken at %1").arg(cash.value(0).toInt());
            balance = cash.value(2).toDouble();
        }
        // At most the first 10 problems are returned.
        return out.mid(0, 10);
    }
};

// The simulator's own sales calls, for ringing up many receipts fast.
class SimulatorSales {
public:
    SimulatorSales() : m_lib(QStringLiteral(REGISTERSIM_LIBRARY))
    {
        // Either symbol may be missing from the library. ok() is true only when both resolved.
        m_sell = reinterpret_cast<Sell>(m_lib.resolve("registersim_sell"));
        m_close = reinterpret_cast<Close>(m_lib.resolve("registersim_close"));
    }
    bool ok() const { return m_sell && m_close; }
    int sell(const QString &micra, int plu, double quantity, double price = -1)
    {
        // The register name is passed as a C string in the local file-name encoding.
        return m_sell(QFile::encodeName(micra).constData(), plu, quantity, price);
    }
    int close(const QString &micra) { return m_close(QFile::encodeName(micra).constData()); }

private:
    using Sell = int (*)(const char *, int, double, double);
    using Close = int (*)(const char *);
    QLibrary m_lib;
    Sell m_sell = nullptr;
    Close m_close = nullptr;
};

} // namespace testsupport
