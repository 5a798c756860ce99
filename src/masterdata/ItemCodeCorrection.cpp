#include "masterdata/ItemCodeCorrection.h"

#include "masterdata/Items.h"
#include "masterdata/PreparedQuery.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>

using store::run;

namespace masterdata {

const QList<CodeColumn> &itemCodeColumns()
{
    static const QList<CodeColumn> columns{
        {"cikkszam", "cikkszam"},   {"cikkkarton", "cikkszam"}, {"cikkment", "cikkszam"}, {"leltarkorr", "cikkszam"},
        {"mozgas_sorok", "cikkszam"}, {"cikkcsere", "cikk1"},     {"cikkcsere", "cikk2"},   {"pgepplu", "cikkszam"},
        {"vkod", "cikkszam"},
    };
    return columns;
}

void ClearNewItemCodes(const QSqlDatabase &d)
{
    run(d, QStringLiteral("UPDATE cikkszam SET ujcikkszam = '' WHERE ujcikkszam IS NULL OR ujcikkszam <> ''"));
}

void SetNewItemCode(const QSqlDatabase &d, const QString &cikkszam, const QString &ujcikkszam)
{
    run(d, QStringLiteral("UPDATE cikkszam SET ujcikkszam = ? WHERE cikkszam = ?"), 
        {ujcikkszam.isEmpty() ? QStringLiteral("") : ujcikkszam, cikkszam});  // '' rather than NULL
}

QList<CodeChange> PendingCodeChanges(const QSqlDatabase &d)
{
    QList<CodeChange> out;
    QSqlQuery q = run(d, QStringLiteral("SELECT cikkszam, ujcikkszam FROM cikkszam WHERE torolve = 'N' "
                                        "AND ujcikkszam IS NOT NULL AND ujcikkszam <> '' AND ujcikkszam <> cikkszam "
                                        "ORDER BY cikkszam"));
    while (q.next()) out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString CheckCodeChanges(const QSqlDatabase &d, const QList<CodeChange> &changes)
{
    const int width = store::tableDef(QStringLiteral("cikkszam"))->field(QStringLiteral("cikkszam"))->width;
    QHash<QString, QString> byNew;
    for (const CodeChange &c : changes) {
        if (c.newCode.size() > width)
            return QStringLiteral("A(z) %1 cikk új cikkszáma (%2) hosszabb %3 karakternél.").arg(c.oldCode, c.newCode).arg(width);
        if (byNew.contains(c.newCode))
            return QStringLiteral("A(z) %1 és a(z) %2 cikk ugyanazt az új cikkszámot kapná: %3")
                .arg(byNew.value(c.newCode), c.oldCode, c.newCode);
        byNew.insert(c.newCode, c.oldCode);
        QSqlQuery q = run(d, QStringLiteral("SELECT cikkszam_nev, torolve FROM cikkszam WHERE cikkszam = ?"), {c.newCode});
        if (q.next())
            return QStringLiteral("A(z) %1 cikk új cikkszáma (%2) már létezik%3: %4")
                .arg(c.oldCode, c.newCode,
                     q.value(1).toString() == QLatin1String("I") ? QStringLiteral(" (törölt cikk)") : QString(),
                     q.value(0).toString());
    }
    return {};
}

void ApplyCodeChanges(const QSqlDatabase &d, const QString &workFolder, const QList<CodeChange> &changes,
                      QStringList *pictureFailures, const std::function<void(int, int)> &progress)
{
    if (changes.isEmpty()) return;
    {
        store::Transaction tx(d);
        // Checked again under the write lock: another program may have stored one of the codes.
        const QString problem = CheckCodeChanges(d, changes);
        if (!problem.isEmpty()) throw DbError(problem);

        // One pass per table through a map of old to new codes: a few statements whatever the
        // number of items, and an item whose new code sorts elsewhere is still recoded once.
        run(d, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS kodcsere (regi VARCHAR(15) PRIMARY KEY, uj VARCHAR(15) NOT NULL)"));
        run(d, QStringLiteral("DELETE FROM kodcsere"));
        PreparedQuery ins(d, QStringLiteral("INSERT INTO kodcsere (regi, uj) VALUES (?, ?)"));
        for (const CodeChange &c : changes) ins.exec({c.oldCode, c.newCode});
        const QList<CodeColumn> &columns = itemCodeColumns();
        int done = 0;
        if (progress) progress(0, int(columns.size()));
        for (const CodeColumn &c : columns) {
            // Table and column names come from the fixed list above, never from input.
            const QString t = QLatin1String(c.table), col = QLatin1String(c.column);
            run(d, QStringLiteral("UPDATE %1 SET %2 = (SELECT uj FROM kodcsere WHERE regi = %1.%2) "
                                  "WHERE %2 IN (SELECT regi FROM kodcsere)").arg(t, col));
            if (progress) progress(++done, int(columns.size()));
        }
        run(d, QStringLiteral("DELETE FROM kodcsere"));
        tx.commit();
    }
    // Pictures follow after the commit: a failed run must not have moved them.
    if (workFolder.isEmpty()) return;
    for (const CodeChange &c : changes) {
        if (!ItemPictureExists(workFolder, c.oldCode)) continue;
        const QString from = ItemPicturePath(workFolder, c.oldCode);
        const QString to = ItemPicturePath(workFolder, c.newCode);
        // No item had the new code, so a file under its name belongs to nobody.
        if (QFile::exists(to)) QFile::remove(to);
        if (!QFile::rename(from, to) && pictureFailures) *pictureFailures << c.oldCode;
    }
}

} // namespace masterdata
